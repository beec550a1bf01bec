/*
 * Runs the noisy backend with small noise models to check where noise is applied, how counts and
 * the returned state come out, and that results repeat for a given seed. A NoiseModel holds a
 * readout flip probability followed by two optional channels. always_flip sets both channels to
 * depolarizing at rate 3, which turns every application into an X, so the expected counts are
 * exact.
 */
#include "palvek/noisy_backend.hpp"

#include <gtest/gtest.h>

#include "palvek/native_backend.hpp"

#include "test_circuits.hpp"

namespace palvek {
namespace {

using testing::circuit_of;
using testing::op;

Circuit bell() { return circuit_of(2, {op(GateKind::H, {0}), op(GateKind::CX, {0, 1})}); }

constexpr auto kDep = NoiseChannel::Kind::Depolarizing;

NoiseModel always_flip() { return {std::nullopt, NoiseChannel{kDep, 3.0}, NoiseChannel{kDep, 3.0}}; }

struct CountsCase {
    const char* name;
    NoiseModel model;
    Circuit circuit;
    std::uint64_t shots;
    Counts expected;
};

class NoisyCounts : public ::testing::TestWithParam<CountsCase> {};

TEST_P(NoisyCounts, AreAsExpected) {
    const CountsCase& c = GetParam();
    // Every case runs with seed 17.
    const auto out = NoisyBackend(c.model).run(c.circuit, c.shots, 17);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->counts, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoisyCounts,
    ::testing::Values(
        CountsCase{"zero_qubits_count_under_the_empty_key", NoiseModel::standard(), Circuit(0), 4, {{"", 4}}},
        CountsCase{"identity_gets_one_qubit_noise", always_flip(), circuit_of(1, {op(GateKind::I, {0})}), 3, {{"1", 3}}},
        CountsCase{"two_qubit_noise_on_both_qubits", always_flip(), circuit_of(2, {op(GateKind::CZ, {0, 1})}), 2,
                   {{"11", 2}}},
        CountsCase{"three_qubit_gates_get_no_noise", always_flip(), circuit_of(3, {op(GateKind::CCX, {0, 1, 2})}), 2,
                   {{"000", 2}}},
        CountsCase{"readout_one_flips_every_bit", NoiseModel{1.0, std::nullopt, std::nullopt}, Circuit(3), 5,
                   {{"111", 5}}},
        CountsCase{"operation_without_its_operands_is_passed_over", always_flip(),
                   circuit_of(2, {op(GateKind::CX, {0}), op(GateKind::RX, {1})}), 3, {{"00", 3}}},
        CountsCase{"readout_zero_never_flips", NoiseModel{0.0, std::nullopt, std::nullopt}, Circuit(2), 5,
                   {{"00", 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoisyBackend, ZeroShotsRunOneTrajectoryAndReturnItsState) {
    const auto out = NoisyBackend(always_flip()).run(circuit_of(1, {op(GateKind::I, {0})}), 0, 1);
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(out->counts.empty());
    EXPECT_EQ(out->statevector, (std::vector<Complex>{{0, 0}, {1, 0}}));
}

TEST(NoisyBackend, ReadoutOnlyKeepsTheNativeState) {
    const auto noisy = NoisyBackend(NoiseModel{0.1, std::nullopt, std::nullopt}).run(bell(), 200, 3);
    const auto native = NativeBackend{}.run(bell(), 0, 3);
    // Readout noise alters only the sampled bits, so the state equals the native Bell state; the
    // counts still sum to all 200 shots.
    EXPECT_EQ(noisy->statevector, native->statevector);
    std::uint64_t total = 0;
    for (const auto& [key, count] : noisy->counts) total += count;
    EXPECT_EQ(total, 200u);
}

TEST(NoisyBackend, ThreeQubitGatesDrawNothing) {
    // The same draws must follow with and without the CCX in front.
    const NoiseModel model{0.3, NoiseChannel{kDep, 0.5}, std::nullopt};
    const Circuit plain = circuit_of(3, {op(GateKind::H, {0})});
    const Circuit with_ccx = circuit_of(3, {op(GateKind::CCX, {1, 2, 0}), op(GateKind::H, {0})});
    // The CCX on |000> has its controls off and changes nothing, so equal counts over 300 shots
    // mean it also consumed no draws.
    EXPECT_EQ(NoisyBackend(model).run(plain, 300, 9)->counts, NoisyBackend(model).run(with_ccx, 300, 9)->counts);
}

TEST(NoisyBackend, SameSeedRepeats) {
    const NoiseModel model{0.05, NoiseChannel{NoiseChannel::Kind::AmplitudeDamping, 0.2}, NoiseChannel{kDep, 0.3}};
    const auto a = NoisyBackend(model).run(bell(), 100, 4);
    const auto b = NoisyBackend(model).run(bell(), 100, 4);
    // Two backends built from the same model and seed must give identical counts and an identical
    // final state.
    EXPECT_EQ(a->counts, b->counts);
    EXPECT_EQ(a->statevector, b->statevector);
}

TEST(NoisyBackend, RefusesAboveEighteenQubits) {
    const auto out = NoisyBackend(NoiseModel::standard()).run(Circuit(19), 1, 0);
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(out.error().display(), "backend error: noisy backend supports up to 18 qubits, circuit has 19");
    // At exactly 18 qubits with no shots, the run succeeds.
    EXPECT_TRUE(NoisyBackend(NoiseModel::standard()).run(Circuit(18), 0, 0).has_value());
}

}  // namespace
}  // namespace palvek
