/*
 * Checks the native statevector backend on exact results: basis-state cases where a circuit should
 * land on a single index, the Hadamard amplitudes, shot counts of empty circuits, the controlled-U
 * phase, and the qubit and operand range checks with their messages. Qubit q is bit q of the
 * amplitude index throughout, so X on qubit 2 of 3 lands on index 4.
 */
#include "palvek/native_backend.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "palvek/statevector.hpp"

#include "test_circuits.hpp"

namespace palvek {
namespace {

constexpr double kH = 0.7071067811865476;

using testing::circuit_of;
using testing::op;

// Returns 2^n zero amplitudes with a 1 at index, which must be below 2^n.
std::vector<Complex> basis(std::uint64_t n, std::uint64_t index) {
    std::vector<Complex> s(std::size_t{1} << n);
    s[index] = {1.0, 0.0};
    return s;
}

struct BasisCase {
    const char* name;
    std::uint64_t qubits;
    std::vector<Operation> ops;
    std::uint64_t expected_index;
};

class NativeBasisStates : public ::testing::TestWithParam<BasisCase> {};

TEST_P(NativeBasisStates, LandOnTheExpectedIndex) {
    const BasisCase& c = GetParam();
    const auto out = NativeBackend{}.run(circuit_of(c.qubits, c.ops), 0, 0);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->statevector, basis(c.qubits, c.expected_index));
    EXPECT_TRUE(out->counts.empty());
}

// Repeated operands give defined results: SWAP {0, 0} and CX {0, 0} keep index 1, and CCX {0, 1,
// 1} from index 3 stays at 3. CCX {0, 0, 1} with qubit 0 set flips qubit 1, giving 3, and CSWAP
// from 101 exchanges qubits 1 and 2 to reach 011 = 3. The last case shows that X uses only its
// first operand and ignores a stray parameter.
INSTANTIATE_TEST_SUITE_P(
    Cases, NativeBasisStates,
    ::testing::Values(BasisCase{"empty", 3, {}, 0}, BasisCase{"zero_qubits", 0, {}, 0},
                      BasisCase{"x_q0_of_2", 2, {op(GateKind::X, {0})}, 1},
                      BasisCase{"x_q2_of_3", 3, {op(GateKind::X, {2})}, 4},
                      BasisCase{"x_then_cx", 2, {op(GateKind::X, {0}), op(GateKind::CX, {0, 1})}, 3},
                      BasisCase{"swap", 3, {op(GateKind::X, {0}), op(GateKind::SWAP, {0, 2})}, 4},
                      BasisCase{"swap_self", 2, {op(GateKind::X, {0}), op(GateKind::SWAP, {0, 0})}, 1},
                      BasisCase{"cx_self", 2, {op(GateKind::X, {0}), op(GateKind::CX, {0, 0})}, 1},
                      BasisCase{"ccx", 3, {op(GateKind::X, {0}), op(GateKind::X, {1}), op(GateKind::CCX, {0, 1, 2})}, 7},
                      BasisCase{"ccx_target_is_control", 3,
                                {op(GateKind::X, {0}), op(GateKind::X, {1}), op(GateKind::CCX, {0, 1, 1})}, 3},
                      BasisCase{"ccx_equal_controls", 2, {op(GateKind::X, {0}), op(GateKind::CCX, {0, 0, 1})}, 3},
                      BasisCase{"cswap", 3, {op(GateKind::X, {0}), op(GateKind::X, {2}), op(GateKind::CSWAP, {0, 1, 2})}, 3},
                      BasisCase{"cswap_control_off", 3, {op(GateKind::X, {2}), op(GateKind::CSWAP, {0, 1, 2})}, 4},
                      BasisCase{"extra_qubits_and_params_ignored", 2, {op(GateKind::X, {1, 0, 0}, {9.0})}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NativeBackend, HadamardGivesEqualAmplitudes) {
    const auto out = NativeBackend{}.run(circuit_of(1, {op(GateKind::H, {0})}), 0, 0);
    ASSERT_TRUE(out.has_value());
    // Both entries equal kH, the upper of the two neighbouring doubles near 1/√2.
    const std::vector<Complex> expected{{kH, 0.0}, {kH, 0.0}};
    EXPECT_EQ(out->statevector, expected);
}

TEST(NativeBackend, ShotsOfAnEmptyCircuitFallOnAllZeros) {
    const auto out = NativeBackend{}.run(Circuit(3), 100, 42);
    ASSERT_TRUE(out.has_value());
    const Counts expected{{"000", 100}};
    EXPECT_EQ(out->counts, expected);
    const auto none = NativeBackend{}.run(Circuit(0), 10, 42);
    // The key holds one character per qubit, yet zero qubits still print "0".
    EXPECT_EQ(none->counts, (Counts{{"0", 10}}));
}

TEST(NativeBackend, CuAppliesPhasedUOnlyWhereTheControlIsOne) {
    const double t = 0.9, p = -0.4, l = 1.3, g = 0.7;
    const auto on = NativeBackend{}.run(circuit_of(2, {op(GateKind::X, {0}), op(GateKind::CU, {0, 1}, {t, p, l, g})}), 0, 0);
    const Mat2 cu = gate_matrix(GateKind::CU, std::vector<double>{t, p, l, g});
    // Control on, target in 0: amplitudes (m00, m10) at indices 1 and 3.
    EXPECT_EQ(on->statevector[1], complex_add(complex_mul(cu.m00, {1.0, 0.0}), complex_mul(cu.m01, {0.0, 0.0})));
    EXPECT_EQ(on->statevector[3], complex_add(complex_mul(cu.m10, {1.0, 0.0}), complex_mul(cu.m11, {0.0, 0.0})));
    // With theta = 0.9, cos(0.45) is positive, so the phase of m00 is γ itself; this shows γ is
    // applied where the control is one.
    const double phase = std::atan2(on->statevector[1].im, on->statevector[1].re);
    EXPECT_NEAR(phase, g, 1e-12);
    const auto off = NativeBackend{}.run(circuit_of(2, {op(GateKind::CU, {0, 1}, {t, p, l, g})}), 0, 0);
    // With the control at 0, the CU leaves the state at |00>.
    EXPECT_EQ(off->statevector, basis(2, 0));
}

TEST(NativeBackend, RefusesAboveTwentyTwoQubitsBeforeAllocating) {
    // A width of 2^40 qubits is refused as an error, and the message prints the full count
    // 1099511627776.
    const auto out = NativeBackend{}.run(Circuit(std::uint64_t{1} << 40), 0, 0);
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(out.error().kind, BackendError::Kind::TooManyQubits);
    EXPECT_EQ(out.error().display(), "backend error: native backend supports up to 22 qubits, circuit has 1099511627776");
    const auto just_over = NativeBackend{}.run(Circuit(23), 0, 0);
    EXPECT_EQ(just_over.error().message, "native backend supports up to 22 qubits, circuit has 23");
}

TEST(NativeBackend, SimulatesTwentyTwoQubits) {
    // 4,194,304 amplitudes; X on qubit 21 leaves all weight on index 2^21 = 2097152.
    const auto out = NativeBackend{}.run(circuit_of(22, {op(GateKind::X, {21})}), 0, 0);
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(out->statevector.size(), std::size_t{1} << 22);
    EXPECT_EQ(out->statevector[std::size_t{1} << 21], (Complex{1.0, 0.0}));
}

TEST(NativeBackend, RefusesQubitsOutsideTheTableWithoutWrapping) {
    // 64 and 65 would alias qubits 0 and 1 if reduced modulo 64, and ~0 is the largest value. Each
    // is refused, and the message names operation 1 (the CX, counted from zero) and the raw qubit
    // number.
    for (std::uint64_t q : {std::uint64_t{2}, std::uint64_t{64}, std::uint64_t{65}, ~std::uint64_t{0}}) {
        const auto out = NativeBackend{}.run(circuit_of(2, {op(GateKind::H, {0}), op(GateKind::CX, {0, q})}), 0, 0);
        ASSERT_FALSE(out.has_value());
        EXPECT_EQ(out.error().kind, BackendError::Kind::QubitOutOfRange);
        EXPECT_EQ(out.error().display(),
                  "operation 1 uses qubit " + std::to_string(q) + " but the circuit has 2 qubits");
    }
}

}  // namespace
}  // namespace palvek
