/*
 * Runs four matrix backends through the same frame checks, then compares their outputs on one
 * circuit that uses every gate kind. Each BackendCase supplies a factory, so every test builds a
 * fresh backend, plus the name, qubit limit and refusal text that backend must report. The frame
 * checks cover refusal just above the limit, a run at the limit, zero qubits, zero shots,
 * out-of-range operands and short operand lists. The agreement tests compare probabilities or
 * amplitudes within 1e-12 against the native backend, after editing the parameters where the
 * backends' conventions differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "palvek/density_matrix_backend.hpp"
#include "palvek/native_backend.hpp"
#include "palvek/quantrs2_backend.hpp"
#include "palvek/roqoqo_backend.hpp"

#include "test_circuits.hpp"

namespace palvek {
namespace {

using testing::circuit_of;
using testing::op;

// Runs with seed 7 and returns only the statevector; on failure it records a non-fatal failure and
// returns an empty vector.
std::vector<Complex> run_ok(const Backend& backend, const Circuit& circuit, std::uint64_t shots = 0) {
    auto out = backend.run(circuit, shots, 7);
    EXPECT_TRUE(out.has_value());
    return out ? out->statevector : std::vector<Complex>{};
}

struct BackendCase {
    std::string label;
    std::function<std::unique_ptr<Backend>()> make;
    std::string name;
    std::uint64_t limit;
    std::string limit_message;  // for limit + 1 qubits
};

class MatrixBackendFrame : public ::testing::TestWithParam<BackendCase> {};

TEST_P(MatrixBackendFrame, RefusesOneQubitAboveTheLimitWithItsMessage) {
    // An empty circuit of limit + 1 qubits, so the refusal depends on the width alone and not on
    // any operation.
    const auto out = GetParam().make()->run(Circuit(GetParam().limit + 1), 5, 0);
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(out.error().kind, BackendError::Kind::TooManyQubits);
    EXPECT_EQ(out.error().message, GetParam().limit_message);
    EXPECT_EQ(out.error().display(), "backend error: " + GetParam().limit_message);
}

TEST_P(MatrixBackendFrame, SimulatesACircuitAtTheLimit) {
    const std::uint64_t n = GetParam().limit;
    // X on the top qubit n - 1 puts all weight on index 2^(n-1), and both shots read the key "1"
    // followed by n - 1 zeros, so the key prints the highest qubit first. For the density-matrix
    // case (n = 12) the vector still has 4096 entries.
    const auto out = GetParam().make()->run(circuit_of(n, {op(GateKind::X, {n - 1})}), 2, 0);
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(out->statevector.size(), std::size_t{1} << n);
    EXPECT_EQ(out->statevector[std::size_t{1} << (n - 1)], (Complex{1.0, 0.0}));
    EXPECT_EQ(out->counts, (Counts{{std::string("1").append(n - 1, '0'), 2}}));
}

// With no qubits the single amplitude is 1 and every shot lands under the key "0", not under the
// empty key that the noisy backend uses.
TEST_P(MatrixBackendFrame, ZeroQubitsCountEveryShotUnderZero) {
    const auto out = GetParam().make()->run(Circuit(0), 4, 99);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->statevector, (std::vector<Complex>{{1.0, 0.0}}));
    EXPECT_EQ(out->counts, (Counts{{"0", 4}}));
}

TEST_P(MatrixBackendFrame, NoShotsGiveNoCounts) {
    const auto out = GetParam().make()->run(circuit_of(2, {op(GateKind::H, {0})}), 0, 0);
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(out->counts.empty());
}

TEST_P(MatrixBackendFrame, RefusesAQubitOutsideTheCircuitEvenForI) {
    const auto out = GetParam().make()->run(circuit_of(2, {op(GateKind::I, {64})}), 0, 0);
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(out.error().kind, BackendError::Kind::QubitOutOfRange);
}

TEST_P(MatrixBackendFrame, HasItsName) { EXPECT_EQ(GetParam().make()->name(), GetParam().name); }

TEST_P(MatrixBackendFrame, PassesOverAnOperationWithoutItsOperands) {
    // Never produced by the builder or the front ends; must not read past the lists.
    const Circuit c = circuit_of(2, {op(GateKind::X, {0}), op(GateKind::CX, {0}), op(GateKind::RX, {1})});
    // The CX with one operand and the RX without its angle are passed over, leaving only X on
    // qubit 0, so amplitude 1 is exactly 1.
    EXPECT_EQ(run_ok(*GetParam().make(), c)[1], (Complex{1.0, 0.0}));
}

INSTANTIATE_TEST_SUITE_P(
    Backends, MatrixBackendFrame,
    ::testing::Values(
        BackendCase{"native", [] { return std::make_unique<NativeBackend>(); }, "statevector-native", 22,
                    "native backend supports up to 22 qubits, circuit has 23"},
        BackendCase{"density_matrix", [] { return std::make_unique<DensityMatrixBackend>(); }, "density-matrix", 12,
                    "density-matrix backend supports up to 12 qubits, circuit has 13"},
        BackendCase{"roqoqo", [] { return std::make_unique<RoqoqoBackend>(); }, "statevector-roqoqo", 22,
                    "roqoqo backend supports up to 22 qubits, circuit has 23"},
        BackendCase{"quantrs2", [] { return std::make_unique<Quantrs2Backend>(); }, "statevector-quantrs2", 22,
                    "quantrs2 backend supports up to 22 qubits, circuit has 23"}),
    [](const auto& info) { return info.param.label; });

// A circuit touching every kind with distinct operands, so that a wrongly wired
// operand order or matrix shows up as a different distribution.
Circuit every_kind() {
    // Controls and targets run in both directions between the three qubits, and the three-qubit
    // gates take unsorted operands, {0, 2, 1} and {1, 0, 2}.
    return circuit_of(
        3, {op(GateKind::H, {0}), op(GateKind::RX, {1}, {0.4}), op(GateKind::RY, {2}, {1.1}),
            op(GateKind::U, {0}, {0.3, 0.9, -0.5}), op(GateKind::CX, {0, 1}), op(GateKind::CY, {1, 2}),
            op(GateKind::CZ, {2, 0}), op(GateKind::CH, {0, 2}), op(GateKind::CSX, {2, 1}),
            op(GateKind::CRX, {1, 0}, {0.7}), op(GateKind::CRY, {0, 1}, {-1.3}), op(GateKind::CRZ, {2, 1}, {0.8}),
            op(GateKind::CP, {1, 2}, {2.1}), op(GateKind::CU, {0, 1}, {0.5, 0.1, 0.2, 1.7}), op(GateKind::SWAP, {0, 2}),
            op(GateKind::CCX, {0, 2, 1}), op(GateKind::CSWAP, {1, 0, 2}), op(GateKind::S, {0}), op(GateKind::T, {1}),
            op(GateKind::Sdg, {2}), op(GateKind::Tdg, {0}), op(GateKind::Y, {1}), op(GateKind::Z, {2}),
            op(GateKind::SXdg, {1}), op(GateKind::P, {2}, {0.6}), op(GateKind::RZ, {0}, {1.4}), op(GateKind::X, {2}),
            op(GateKind::H, {1}), op(GateKind::I, {0})});
}

// Computes |a|² per index; comparing these hides any global phase between backends.
std::vector<double> probabilities(const std::vector<Complex>& amplitudes) {
    std::vector<double> p;
    for (const Complex& a : amplitudes) p.push_back(a.re * a.re + a.im * a.im);
    return p;
}

void expect_near(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "index " << i;
}

TEST(MatrixBackendAgreement, DensityMatrixGivesTheNativeDistribution) {
    // CU's phase γ is global on the target but relative to the control; the
    // native reference therefore runs CU with γ = 0.
    Circuit native_circuit = every_kind();
    for (Operation& o : native_circuit.operations()) {
        // params[3] is CU's γ. every_kind() builds a new circuit on each call, so the
        // density-matrix run keeps γ = 1.7.
        if (o.kind == GateKind::CU) o.params[3] = 0.0;
    }
    expect_near(probabilities(run_ok(DensityMatrixBackend{}, every_kind())),
                probabilities(run_ok(NativeBackend{}, native_circuit)), 1e-12);
}

TEST(MatrixBackendAgreement, RoqoqoGivesTheNativeDistribution) {
    // Its √X differs from the native one by a global phase only; CU's γ does not.
    Circuit c = every_kind();
    for (Operation& o : c.operations()) {
        if (o.kind == GateKind::CU) o.params[3] = 0.0;
    }
    expect_near(probabilities(run_ok(RoqoqoBackend{}, c)), probabilities(run_ok(NativeBackend{}, c)), 1e-12);
}

// Compares amplitudes, not probabilities, so any phase difference shows. The native side negates
// the angle of every RZ and CRZ and zeros CU's γ, while the quantrs2 side keeps γ = 1.7, in line
// with its table ignoring γ.
TEST(MatrixBackendAgreement, Quantrs2EqualsNativeWithRotationsAboutZNegated) {
    Circuit quantrs2_circuit = every_kind();
    Circuit native_circuit = every_kind();
    for (Operation& o : native_circuit.operations()) {
        if (o.kind == GateKind::RZ || o.kind == GateKind::CRZ) o.params[0] = -o.params[0];
        if (o.kind == GateKind::CU) o.params[3] = 0.0;
    }
    const auto q = run_ok(Quantrs2Backend{}, quantrs2_circuit);
    const auto n = run_ok(NativeBackend{}, native_circuit);
    ASSERT_EQ(q.size(), n.size());
    for (std::size_t i = 0; i < q.size(); ++i) {
        EXPECT_NEAR(q[i].re, n[i].re, 1e-12) << i;
        EXPECT_NEAR(q[i].im, n[i].im, 1e-12) << i;
    }
}

TEST(MatrixBackendExamples, RoqoqoSxThenSxdgOvershootsOne) {
    // With roqoqo's tables, SX takes |0> to (h, -ih), and SXdg then gives amplitude 0 = h·h +
    // (ih)(-ih) = 2h². With h = 0.7071067811865476 this rounds to 1.0000000000000002, and the
    // comparison is exact.
    const auto s = run_ok(RoqoqoBackend{}, circuit_of(1, {op(GateKind::SX, {0}), op(GateKind::SXdg, {0})}));
    EXPECT_EQ(s, (std::vector<Complex>{{1.0000000000000002, 0.0}, {0.0, 0.0}}));
}

// As a statevector, H then Z would give (h, -h); this backend returns both amplitudes as h, so the
// extra Z leaves the result unchanged bit for bit.
TEST(MatrixBackendExamples, DensityMatrixIgnoresPhases) {
    const auto plain = run_ok(DensityMatrixBackend{}, circuit_of(1, {op(GateKind::H, {0})}));
    const auto phased = run_ok(DensityMatrixBackend{}, circuit_of(1, {op(GateKind::H, {0}), op(GateKind::Z, {0})}));
    EXPECT_EQ(plain, (std::vector<Complex>{{0.7071067811865476, 0.0}, {0.7071067811865476, 0.0}}));
    EXPECT_EQ(phased, plain);
}

}  // namespace
}  // namespace palvek
