// Bit patterns of whole density matrices after seeded circuits, recorded from
// the gate-at-a-time kernels. Any regrouping of the passes (fused or blocked
// gates, wider lanes) must reproduce every byte, signed zeros and NaNs
// included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "palvek/density_matrix_backend.hpp"
#include "palvek/simd_variant.hpp"
#include "test_circuits.hpp"

namespace palvek {
namespace {

// SplitMix64: a fixed stream, the same on every platform.
struct Stream {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
};

// Angles that reach the signed zeros of the gate tables, and plain ones.
double angle(Stream& s) {
    static constexpr double kSpecial[] = {0.0, -0.0, std::numbers::pi, -std::numbers::pi, std::numbers::pi / 2,
                                          -std::numbers::pi / 4, 2 * std::numbers::pi};
    if (s.below(5) == 0) return kSpecial[s.below(std::size(kSpecial))];
    return -7.0 + 14.0 * s.unit();
}

// One operation of any kind on qubits drawn from [low, high); now and then a
// qubit repeats within the operation.
Operation random_op(Stream& s, std::uint64_t low, std::uint64_t high) {
    const auto kind = static_cast<GateKind>(s.below(kGateKindCount));
    std::vector<std::uint64_t> qubits;
    const bool repeat = s.below(8) == 0 || high - low < qubit_count(kind);
    while (qubits.size() < qubit_count(kind)) {
        const std::uint64_t q = low + s.below(high - low);
        if (repeat || std::find(qubits.begin(), qubits.end(), q) == qubits.end()) qubits.push_back(q);
    }
    std::vector<double> params;
    while (params.size() < param_count(kind)) params.push_back(angle(s));
    return testing::op(kind, std::move(qubits), std::move(params));
}

// FNV-1a over every byte of the matrix.
std::uint64_t fingerprint(const DensityMatrix& rho) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(rho.entries.data());
    for (std::size_t i = 0; i < rho.entries.size() * sizeof(Complex); ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    }
    return hash;
}

struct ReferenceCase {
    std::string name;
    std::uint64_t num_qubits;
    std::vector<Operation> ops;
    std::uint64_t fingerprint;
};

// Gates anywhere on the register.
std::vector<Operation> anywhere(std::uint64_t seed, std::uint64_t n, std::size_t count) {
    Stream s{seed};
    std::vector<Operation> ops;
    for (std::size_t k = 0; k < count; ++k) ops.push_back(random_op(s, 0, n));
    return ops;
}

// Runs of gates confined to the low qubits, to the high ones and to a band in
// between, alternating, with a gate across the whole register between runs:
// consecutive gates that share few or many qubits.
std::vector<Operation> in_runs(std::uint64_t seed, std::uint64_t n, std::size_t runs) {
    Stream s{seed};
    std::vector<Operation> ops;
    for (std::size_t r = 0; r < runs; ++r) {
        const std::uint64_t band = 2 + s.below(3);
        const std::uint64_t low = (r % 3 == 0) ? 0 : (r % 3 == 1) ? n - band : s.below(n - band + 1);
        const std::size_t length = 1 + s.below(12);
        for (std::size_t k = 0; k < length; ++k) ops.push_back(random_op(s, low, low + band));
        ops.push_back(random_op(s, 0, n));
    }
    return ops;
}

// One qubit hit again and again, then its neighbours.
std::vector<Operation> repeated(std::uint64_t seed, std::uint64_t n) {
    Stream s{seed};
    std::vector<Operation> ops;
    for (std::uint64_t q : {n - 1, std::uint64_t{0}, n / 2}) {
        for (int k = 0; k < 9; ++k) ops.push_back(random_op(s, q, q + 1));
        for (int k = 0; k < 6; ++k) ops.push_back(random_op(s, q == 0 ? 0 : q - 1, q == n - 1 ? n : q + 2));
    }
    return ops;
}

void PrintTo(const ReferenceCase& c, std::ostream* out) { *out << c.name; }

class DensityMatrixReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

// On every SIMD variant the processor has.
TEST_P(DensityMatrixReferenceTest, ReproducesTheRecordedBits) {
    const ReferenceCase& c = GetParam();
    for (SimdVariant variant : supported_simd_variants()) {
        force_simd_variant(variant);
        const DensityMatrix rho = evolve_density_matrix(testing::circuit_of(c.num_qubits, c.ops));
        EXPECT_EQ(fingerprint(rho), c.fingerprint) << simd_variant_name(variant) << ": " << std::hex
                                                   << fingerprint(rho);
    }
    force_simd_variant(std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DensityMatrixReferenceTest,
    ::testing::Values(ReferenceCase{"one_qubit", 1, anywhere(1, 1, 60), 0x658573CB9968D671ull},
                      ReferenceCase{"anywhere_3", 3, anywhere(2, 3, 200), 0x9AE440EE1D1EED2Cull},
                      ReferenceCase{"anywhere_7", 7, anywhere(3, 7, 300), 0xADA8684A8C3575D9ull},
                      ReferenceCase{"anywhere_10", 10, anywhere(4, 10, 80), 0x2B29C5B4FCCCC8BDull},
                      ReferenceCase{"runs_6", 6, in_runs(5, 6, 40), 0x4D5C179CE1BA2175ull},
                      ReferenceCase{"runs_9", 9, in_runs(6, 9, 30), 0x90320A158A9B5860ull},
                      ReferenceCase{"runs_11", 11, in_runs(7, 11, 12), 0xA1BB099A08DAD48Eull},
                      ReferenceCase{"repeated_5", 5, repeated(8, 5), 0x145046F4F50C7253ull},
                      ReferenceCase{"repeated_10", 10, repeated(9, 10), 0xE67A69B14839AC3Full}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace palvek
