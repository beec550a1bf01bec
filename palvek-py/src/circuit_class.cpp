// The Python class Circuit: a builder that appends one operation per gate
// method call and never validates, plus the read-only reports on it.

#include "palvek/py/circuit_class.hpp"

#include <cstdint>
#include <array>
#include <string>
#include <tuple>
#include <utility>

#include "palvek/circuit_stats.hpp"
#include "palvek/py/number_method.hpp"

namespace palvek::py {
namespace {

using palvek::Circuit;
using palvek::GateKind;
using palvek::Operation;
using Angle = double;
using Qubit = std::uint64_t;

// Used as the class part of every Signature below, so full_name renders errors as 'Circuit.h()'.
constexpr const char* kClassName = "Circuit";

// class_docstring puts the '(num_qubits)' text signature before this text in __doc__.
constexpr const char* kClassText =
    "A quantum circuit.\n"
    "\n"
    "Build gate-by-gate then pass to :func:`run` or :func:`run_qasm`.\n"
    "\n"
    "Example::\n"
    "\n"
    "    import palvantoreth as palvek\n"
    "    c = palvek.Circuit(2)\n"
    "    c.h(0)\n"
    "    c.cx(0, 1)\n"
    "    result = palvek.run(c, shots=1024)\n"
    "    print(result.counts)  # {'00': 512, '11': 512}\n";

// One gate method's work: the angles (doubles) go to `params` and the qubit
// indices to `qubits`, each in signature order. Every signature lists its
// angles first, which is also the order the arguments are converted in.
//
// The operation is made in place, each list from its values: its lists hold
// every kind's counts inline, so making it cannot fail or allocate, and an
// append that fails leaves the circuit as it was. Made in place field by
// field, it is neither zeroed whole first nor copied from a finished one.
template <GateKind Kind, class... Args>
void append_gate(Circuit& circuit, Args... args) {
    // The counts come from the gate kind at compile time. The static_assert rejects a registration
    // whose argument count differs from them, or whose counts exceed the operation's inline
    // storage.
    constexpr std::size_t angles = param_count(Kind);
    constexpr std::size_t qubits = qubit_count(Kind);
    static_assert(qubits <= decltype(Operation::qubits)::inline_capacity &&
                  angles <= decltype(Operation::params)::inline_capacity && angles + qubits == sizeof...(Args));
    // The arguments are copied into a tuple so the index packs can take angles from the front and
    // qubits from position `angles` onward. For crx (A, Q, Q), the angle array is {given[0]} and
    // the qubit array is {given[1], given[2]}.
    const std::tuple<Args...> given{args...};
    [&]<std::size_t... A, std::size_t... Q>(std::index_sequence<A...>, std::index_sequence<Q...>) {
        // Checks by type that every angle slot is a double and every qubit slot a uint64, so a
        // registration listing a qubit before an angle does not compile; u registered as A, A, A,
        // Q therefore compiles only if U has three angles and one qubit.
        static_assert((std::is_same_v<std::tuple_element_t<A, std::tuple<Args...>>, Angle> && ...) &&
                      (std::is_same_v<std::tuple_element_t<angles + Q, std::tuple<Args...>>, Qubit> && ...));
        // The operation is built directly inside the operations vector, with the qubit array
        // passed before the angle array even though angles come first in the signature.
        circuit.operations().emplace_back(std::array<Qubit, qubits>{std::get<angles + Q>(given)...},
                                          std::array<Angle, angles>{std::get<A>(given)...}, std::nullopt,
                                          std::nullopt, Kind);
    }(std::make_index_sequence<angles>{}, std::make_index_sequence<qubits>{});
}

// These are parameter name lists, several shared between signatures. Their order is the order
// positional arguments bind in and the order shown in docstrings.
constexpr std::string_view kNumQubits[] = {"num_qubits"};
constexpr std::string_view kQubit[] = {"qubit"};
constexpr std::string_view kThetaQubit[] = {"theta", "qubit"};
constexpr std::string_view kThetaPhiLamQubit[] = {"theta", "phi", "lam", "qubit"};
constexpr std::string_view kCtrlTgt[] = {"ctrl", "tgt"};
constexpr std::string_view kAB[] = {"a", "b"};
constexpr std::string_view kThetaCtrlTgt[] = {"theta", "ctrl", "tgt"};
constexpr std::string_view kThetaPhiLamGammaCtrlTgt[] = {"theta", "phi", "lam", "gamma", "ctrl", "tgt"};
constexpr std::string_view kC0C1Tgt[] = {"c0", "c1", "tgt"};
constexpr std::string_view kCtrlAB[] = {"ctrl", "a", "b"};

// The number is the count of leading required parameters; every signature here requires all of its
// parameters, so none takes a default.
constexpr Signature kNew{"__new__", kClassName, kNumQubits, 1};
constexpr Signature kId{"id", kClassName, kQubit, 1};
constexpr Signature kX{"x", kClassName, kQubit, 1};
constexpr Signature kY{"y", kClassName, kQubit, 1};
constexpr Signature kZ{"z", kClassName, kQubit, 1};
constexpr Signature kH{"h", kClassName, kQubit, 1};
constexpr Signature kS{"s", kClassName, kQubit, 1};
constexpr Signature kSdg{"sdg", kClassName, kQubit, 1};
constexpr Signature kT{"t", kClassName, kQubit, 1};
constexpr Signature kTdg{"tdg", kClassName, kQubit, 1};
constexpr Signature kSx{"sx", kClassName, kQubit, 1};
constexpr Signature kSxdg{"sxdg", kClassName, kQubit, 1};
constexpr Signature kRx{"rx", kClassName, kThetaQubit, 2};
constexpr Signature kRy{"ry", kClassName, kThetaQubit, 2};
constexpr Signature kRz{"rz", kClassName, kThetaQubit, 2};
constexpr Signature kP{"p", kClassName, kThetaQubit, 2};
constexpr Signature kU{"u", kClassName, kThetaPhiLamQubit, 4};
constexpr Signature kCx{"cx", kClassName, kCtrlTgt, 2};
// cnot, toffoli and fredkin are aliases that append the same GateKind as cx, ccx and cswap.
constexpr Signature kCnot{"cnot", kClassName, kCtrlTgt, 2};
constexpr Signature kCy{"cy", kClassName, kCtrlTgt, 2};
constexpr Signature kCz{"cz", kClassName, kCtrlTgt, 2};
constexpr Signature kCh{"ch", kClassName, kCtrlTgt, 2};
constexpr Signature kCsx{"csx", kClassName, kCtrlTgt, 2};
constexpr Signature kSwap{"swap", kClassName, kAB, 2};
constexpr Signature kCrx{"crx", kClassName, kThetaCtrlTgt, 3};
constexpr Signature kCry{"cry", kClassName, kThetaCtrlTgt, 3};
constexpr Signature kCrz{"crz", kClassName, kThetaCtrlTgt, 3};
constexpr Signature kCp{"cp", kClassName, kThetaCtrlTgt, 3};
constexpr Signature kCu{"cu", kClassName, kThetaPhiLamGammaCtrlTgt, 6};
constexpr Signature kCcx{"ccx", kClassName, kC0C1Tgt, 3};
constexpr Signature kToffoli{"toffoli", kClassName, kC0C1Tgt, 3};
constexpr Signature kCswap{"cswap", kClassName, kCtrlAB, 3};
constexpr Signature kFredkin{"fredkin", kClassName, kCtrlAB, 3};

// Pairs a signature with the append_gate instantiation for one kind and argument list;
// number_method_def makes the method definition that binds arguments by Sig and calls it.
template <const Signature& Sig, GateKind Kind, class... Args>
PyMethodDef gate() {
    return number_method_def<Sig, &append_gate<Kind, Args...>>();
}

Circuit construct(std::uint64_t num_qubits) { return Circuit(num_qubits); }

std::uint64_t num_qubits(const Circuit& circuit) { return circuit.num_qubits(); }
// gate_count and len() count the operations as stored, while repr takes its gate count from
// circuit_stats.
std::uint64_t gate_count(const Circuit& circuit) { return circuit.operations().size(); }
std::size_t length(const Circuit& circuit) { return circuit.operations().size(); }

// Depth needs circuit_stats, which can fail; or_value_error turns that failure into a ValueError,
// so reading .depth can raise.
Result<std::uint64_t> depth(const Circuit& circuit) {
    auto stats = or_value_error(circuit_stats(circuit));
    if (!stats) return std::unexpected(std::move(stats.error()));
    return stats->depth;
}

// repr also goes through circuit_stats, so a circuit whose stats fail raises ValueError from
// repr() as well.
Result<std::string> repr(const Circuit& circuit) {
    auto stats = or_value_error(circuit_stats(circuit));
    if (!stats) return std::unexpected(std::move(stats.error()));
    return "Circuit(qubits=" + std::to_string(circuit.num_qubits()) + ", gates=" + std::to_string(stats->gate_count) +
           ", depth=" + std::to_string(stats->depth) + ")";
}

// A and Q are the C++ types each gate body receives, in signature order. Every gate<> row must
// list them in the same order as its Signature's parameters.
Result<PyTypeObject*> make_circuit_type() {
    using A = Angle;
    using Q = Qubit;
    ClassSpecification spec;
    spec.name = kClassName;
    spec.doc = class_docstring(kClassName, "(num_qubits)", kClassText);
    spec.basic_size = sizeof(Instance<Circuit>);
    spec.release = &release_instance<Circuit>;
    // The constructor binds num_qubits by kNew and passes it to construct.
    spec.construct = &constructor_entry<kNew, &construct>;
    spec.repr = &repr_entry<&repr>;
    spec.length = &length_entry<&length>;
    spec.methods = {
        gate<kId, GateKind::I, Q>(),
        gate<kX, GateKind::X, Q>(),
        gate<kY, GateKind::Y, Q>(),
        gate<kZ, GateKind::Z, Q>(),
        gate<kH, GateKind::H, Q>(),
        gate<kS, GateKind::S, Q>(),
        gate<kSdg, GateKind::Sdg, Q>(),
        gate<kT, GateKind::T, Q>(),
        gate<kTdg, GateKind::Tdg, Q>(),
        gate<kSx, GateKind::SX, Q>(),
        gate<kSxdg, GateKind::SXdg, Q>(),
        gate<kRx, GateKind::RX, A, Q>(),
        gate<kRy, GateKind::RY, A, Q>(),
        gate<kRz, GateKind::RZ, A, Q>(),
        gate<kP, GateKind::P, A, Q>(),
        gate<kU, GateKind::U, A, A, A, Q>(),
        gate<kCx, GateKind::CX, Q, Q>(),
        gate<kCnot, GateKind::CX, Q, Q>(),
        gate<kCy, GateKind::CY, Q, Q>(),
        gate<kCz, GateKind::CZ, Q, Q>(),
        gate<kCh, GateKind::CH, Q, Q>(),
        gate<kCsx, GateKind::CSX, Q, Q>(),
        gate<kSwap, GateKind::SWAP, Q, Q>(),
        gate<kCrx, GateKind::CRX, A, Q, Q>(),
        gate<kCry, GateKind::CRY, A, Q, Q>(),
        gate<kCrz, GateKind::CRZ, A, Q, Q>(),
        gate<kCp, GateKind::CP, A, Q, Q>(),
        gate<kCu, GateKind::CU, A, A, A, A, Q, Q>(),
        gate<kCcx, GateKind::CCX, Q, Q, Q>(),
        gate<kToffoli, GateKind::CCX, Q, Q, Q>(),
        gate<kCswap, GateKind::CSWAP, Q, Q, Q>(),
        gate<kFredkin, GateKind::CSWAP, Q, Q, Q>(),
    };
    spec.getters = {
        getter_def<&num_qubits>("num_qubits"),
        getter_def<&gate_count>("gate_count"),
        getter_def<&depth>("depth"),
    };
    return make_class(std::move(spec));
}

}  // namespace

// The type object comes from class_once over make_circuit_type. new_circuit_object places a
// finished Circuit, taken by move, into a new instance of it.
Result<PyTypeObject*> ClassOf<palvek::Circuit>::object() { return class_once<&make_circuit_type>(); }

Result<Ref> new_circuit_object(palvek::Circuit&& circuit) { return new_object(std::move(circuit)); }

}  // namespace palvek::py
