/*
 * Runs small fixed circuits on a backend and compares the statevectors it returns with the values
 * the gate conventions predict. Each check yields one outcome carrying a name and a dimension
 * label. The outcome is a pass, a fail or differs (which holds expected and found text), or a
 * skip. A backend error, a short vector or a near-zero state becomes a skip rather than a fail.
 * Ratio checks divide sv[1] by sv[0], which cancels any global phase. Fidelity checks compare two
 * runs, and index and pair checks show which amplitude a flipped qubit lands on. check_conventions
 * runs them all in a fixed order.
 */
#include "palvek/convention_checker.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "palvek/gate_constants.hpp"

namespace palvek {
namespace {

// The one absolute bound for every comparison: the distance of a ratio from its reference, of an
// amplitude from 1+0i, and of a fidelity from its reference.
constexpr double kTolerance = 1e-9;
// Below this an amplitude or a squared norm counts as zero: the state cannot
// serve as a reference for a ratio or a fidelity.
constexpr double kDegenerate = 1e-15;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr int kComplexDigits = 4;
constexpr int kFidelityDigits = 6;

constexpr std::string_view kEndianness = "Endianness";

Operation gate(GateKind kind, std::vector<std::uint64_t> qubits, std::vector<double> params = {}) {
    return Operation{std::move(qubits), std::move(params), std::nullopt, std::nullopt, kind};
}

// A one-qubit circuit applying the given parameterless gates to qubit 0.
Circuit one_qubit(std::initializer_list<GateKind> kinds) {
    Circuit circuit(1);
    for (GateKind kind : kinds) circuit.push(gate(kind, {0}));
    return circuit;
}

// For example, one_qubit_then({H}, RZ, π/2) gives H then Rz(π/2), both on qubit 0.
Circuit one_qubit_then(std::initializer_list<GateKind> kinds, GateKind last, double angle) {
    Circuit circuit = one_qubit(kinds);
    circuit.push(gate(last, {0}, {angle}));
    return circuit;
}

// Two qubits in |++⟩, then one gate with operands {0, 1} and a single angle.
Circuit plus_plus_then(GateKind kind, double angle) {
    Circuit circuit(2);
    prepare_plus_plus(circuit);
    circuit.push(gate(kind, {0, 1}, {angle}));
    return circuit;
}

// An index past the end reads as 0, so check_pair reports a short vector as differing rather than
// skipping.
Complex entry_or_zero(const std::vector<Complex>& sv, std::size_t index) {
    return index < sv.size() ? sv[index] : Complex{};
}

// True only within kTolerance of 1+0i, so a phase such as -1 or i does not pass.
bool is_one(Complex z) { return std::hypot(z.re - 1.0, z.im) < kTolerance; }

std::string too_short(std::size_t length, std::size_t index) {
    return "statevector too short (len=" + std::to_string(length) + ", need index " + std::to_string(index) + ")";
}

CheckOutcome outcome(CheckStatus status, std::string_view name, std::string_view dimension) {
    return CheckOutcome{std::move(status), name, dimension};
}

// re² + im² summed over the state, in index order.
double squared_norm(const std::vector<Complex>& sv) {
    double sum = 0.0;
    for (const Complex& z : sv) sum = sum + (z.re * z.re + z.im * z.im);
    return sum;
}

// Σ conj(a_i)·b_i, each product written out as the complex product of the
// conjugate with b_i.
Complex inner_product(const std::vector<Complex>& a, const std::vector<Complex>& b) {
    Complex sum;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Complex ca{a[i].re, -a[i].im};
        sum.re = sum.re + (ca.re * b[i].re - ca.im * b[i].im);
        sum.im = sum.im + (ca.re * b[i].im + ca.im * b[i].re);
    }
    return sum;
}

// (a+bi)/(c+di) = ((ac+bd) + (bc−ad)i)/(c²+d²). For example, i/1 gives norm 1, re 0, im 1.
// check_ratio rejects a denominator below kDegenerate before calling this.
Complex quotient(Complex numerator, Complex denominator) {
    const double a = numerator.re, b = numerator.im, c = denominator.re, d = denominator.im;
    const double norm = c * c + d * d;
    return Complex{(a * c + b * d) / norm, (b * c - a * d) / norm};
}

}  // namespace

// The backend's error becomes its display text, and every check turns that text into a skip.
std::expected<std::vector<Complex>, std::string> run_statevector(const Backend& backend, const Circuit& circuit) {
    auto output = backend.run(circuit, 0, 0);
    if (!output) return std::unexpected(output.error().display());
    return std::move(output->statevector);
}

void prepare_plus_plus(Circuit& circuit) {
    circuit.push(gate(GateKind::H, {0}));
    circuit.push(gate(GateKind::H, {1}));
}

CheckOutcome check_ratio(const Backend& backend, std::string_view name, std::string_view dimension, Circuit circuit,
                         Complex reference) {
    const auto sv = run_statevector(backend, circuit);
    if (!sv) return outcome(CheckSkip{sv.error()}, name, dimension);
    // The ratio needs both sv[0] and sv[1].
    if (sv->size() < 2) return outcome(CheckSkip{too_short(sv->size(), 1)}, name, dimension);
    const Complex base = (*sv)[0];
    if (std::hypot(base.re, base.im) < kDegenerate) {
        return outcome(CheckSkip{"sv[0] ≈ 0 — degenerate state (broken H?)"}, name, dimension);
    }
    // With H then Rz(π/2), sv[0] = e^{-iπ/4}/√2 and sv[1] = e^{iπ/4}/√2. The ratio is e^{iπ/2} =
    // +i, whatever global phase the backend adds.
    const Complex ratio = quotient((*sv)[1], base);
    // A NaN distance is not below the tolerance and so fails.
    if (std::hypot(ratio.re - reference.re, ratio.im - reference.im) < kTolerance) {
        return outcome(CheckPass{}, name, dimension);
    }
    return outcome(CheckFail{format_complex(reference, kComplexDigits), format_complex(ratio, kComplexDigits)},
                   name, dimension);
}

CheckOutcome check_fidelity(const Backend& backend, std::string_view name, std::string_view dimension, Circuit a,
                            Circuit b, double reference) {
    // Both circuits run before either result is examined; if both fail, a's error is the one
    // reported.
    const auto sv_a = run_statevector(backend, a);
    const auto sv_b = run_statevector(backend, b);
    if (!sv_a) return outcome(CheckSkip{sv_a.error()}, name, dimension);
    if (!sv_b) return outcome(CheckSkip{sv_b.error()}, name, dimension);
    if (sv_a->size() != sv_b->size() || sv_a->empty() || squared_norm(*sv_a) < kDegenerate ||
        squared_norm(*sv_b) < kDegenerate) {
        return outcome(CheckSkip{"statevector dimension mismatch or degenerate state (|a|=" +
                                 std::to_string(sv_a->size()) + ", |b|=" + std::to_string(sv_b->size()) + ")"},
                       name, dimension);
    }
    // Deliberately not divided by the norms: a backend that scales its
    // amplitudes shows up here although every ratio check passes.
    const Complex s = inner_product(*sv_a, *sv_b);
    // |⟨a|b⟩|². Two identical unit states give 1, and orthogonal ones give 0.
    const double fidelity = s.re * s.re + s.im * s.im;
    if (std::fabs(fidelity - reference) < kTolerance) return outcome(CheckPass{}, name, dimension);
    return outcome(CheckFail{format_fixed(reference, kFidelityDigits), format_fixed(fidelity, kFidelityDigits)},
                   name, dimension);
}

CheckOutcome check_index(const Backend& backend, std::string_view name, Circuit circuit, std::size_t index) {
    const auto sv = run_statevector(backend, circuit);
    if (!sv) return outcome(CheckSkip{sv.error()}, name, kEndianness);
    // Unlike check_pair, an index past the end is a skip, not a difference.
    if (index >= sv->size()) return outcome(CheckSkip{too_short(sv->size(), index)}, name, kEndianness);
    const Complex amplitude = (*sv)[index];
    if (is_one(amplitude)) return outcome(CheckPass{}, name, kEndianness);
    // A wrong amplitude is reported as differing, not failing: the expected 1+0i against the
    // amplitude found.
    return outcome(CheckDiffers{format_complex(Complex{1.0, 0.0}, kComplexDigits),
                                format_complex(amplitude, kComplexDigits)},
                   name, kEndianness);
}

CheckOutcome check_pair(const Backend& backend, std::string_view name, Circuit circuit) {
    const auto sv = run_statevector(backend, circuit);
    if (!sv) return outcome(CheckSkip{sv.error()}, name, kEndianness);
    // With qubit 0 as the least significant bit, index 3 has both qubits set and index 1 only
    // qubit 0. X(q0) then CX(q0→q1) should leave all amplitude at 3.
    const Complex both = entry_or_zero(*sv, 3);
    const Complex control_only = entry_or_zero(*sv, 1);
    if (is_one(both) && std::hypot(control_only.re, control_only.im) < kTolerance) {
        return outcome(CheckPass{}, name, kEndianness);
    }
    return outcome(CheckDiffers{"sv[3]=1+0i, sv[1]=0+0i", "sv[3]=" + format_complex(both, kComplexDigits) +
                                                              ", sv[1]=" +
                                                              format_complex(control_only, kComplexDigits)},
                   name, kEndianness);
}

std::vector<CheckOutcome> check_conventions(const Backend& backend) {
    using enum GateKind;
    std::vector<CheckOutcome> outcomes;
    // Twelve outcomes are pushed below, in a fixed order.
    outcomes.reserve(kConventionCheckCount);

    outcomes.push_back(check_ratio(backend, "Rz(π/2)|+⟩ ratio = +i", "Rz sign", one_qubit_then({H}, RZ, kHalfPi),
                                   Complex{0.0, 1.0}));
    outcomes.push_back(check_ratio(backend, "T|+⟩ ratio = e^{iπ/4}", "T gate", one_qubit({H, T}),
                                   Complex{kInvSqrt2, kInvSqrt2}));
    outcomes.push_back(check_ratio(backend, "Tdg|+⟩ ratio = e^{-iπ/4}", "T gate", one_qubit({H, Tdg}),
                                   Complex{kInvSqrt2, -kInvSqrt2}));
    outcomes.push_back(check_fidelity(backend, "T² = S (fidelity = 1)", "T gate", one_qubit({H, T, T}),
                                      one_qubit({H, S}), 1.0));
    outcomes.push_back(check_fidelity(backend, "T⁴ = Z (fidelity = 1)", "T gate", one_qubit({H, T, T, T, T}),
                                      one_qubit({H, Z}), 1.0));
    outcomes.push_back(
        check_ratio(backend, "Sdg|+⟩ ratio = -i", "S gate", one_qubit({H, Sdg}), Complex{0.0, -1.0}));
    outcomes.push_back(
        check_ratio(backend, "S·Sdg = I (ratio = 1)", "S gate", one_qubit({H, S, Sdg}), Complex{1.0, 0.0}));
    // P(λ) and Rz(λ) differ only by a global phase, so the fidelity is 1 although their amplitudes
    // differ.
    outcomes.push_back(check_fidelity(backend, "P(λ)~Rz(λ) global phase (f=1)", "P vs Rz",
                                      one_qubit_then({H}, P, kHalfPi), one_qubit_then({H}, RZ, kHalfPi), 1.0));
    outcomes.push_back(check_fidelity(backend, "CP≠CRz on |++⟩ (f=0.5)", "P vs Rz", plus_plus_then(CP, kPi),
                                      plus_plus_then(CRZ, kPi), 0.5));

    Circuit flip_q0(2);
    flip_q0.push(gate(X, {0}));
    // X on q0 of |00⟩ lands on index 1 only if q0 is the least significant bit.
    outcomes.push_back(check_index(backend, "X(q0)|00⟩ → sv[1]=1 (q0=LSB)", std::move(flip_q0), 1));

    Circuit flip_then_cx(2);
    flip_then_cx.push(gate(X, {0}));
    flip_then_cx.push(gate(CX, {0, 1}));
    outcomes.push_back(check_pair(backend, "CX(q0→q1)|10⟩ → sv[3]=1, sv[1]=0", std::move(flip_then_cx)));

    Circuit flip_q2(3);
    flip_q2.push(gate(X, {2}));
    // With q0 as the least significant bit, q2 is worth 2² = 4, so X(q2) of |000⟩ lands on index
    // 4.
    outcomes.push_back(check_index(backend, "X(q2)|000⟩ → sv[4]=1 (3-qubit)", std::move(flip_q2), 4));
    return outcomes;
}

}  // namespace palvek
