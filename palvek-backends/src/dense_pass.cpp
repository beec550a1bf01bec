#include "palvek/dense_pass.hpp"

#include <array>

#include "palvek/complex_lanes.hpp"
#include "palvek/fixed_bits.hpp"
#include "palvek/simd_variant.hpp"

namespace palvek {
namespace {

// One dense pass: the matrix in every lane width, the bits each local index
// sets, and the state.
template <std::size_t Size>
struct DensePass {
    std::array<std::uint64_t, Size> offsets;  // offsets[r]: the bits local index r sets
    std::array<CplxV<double>, Size * Size> m1;
    std::array<CplxV<Lanes2>, Size * Size> m2;
    std::array<Complex, Size * Size> matrix;
    Complex* amp;
};

// Group bases are handed over in batches, listed on the stack.
constexpr std::size_t kBatch = 256;

// Row r of M·x, summed from +0 in column order.
template <class V, std::size_t Size>
[[gnu::always_inline]] inline CplxV<V> row_product(const std::array<CplxV<V>, Size * Size>& m, std::size_t r,
                                                   const std::array<CplxV<V>, Size>& x) {
    CplxV<V> sum{V{} + 0.0, V{} + 0.0};
    for (std::size_t c = 0; c < Size; ++c) sum = add(sum, mul(m[r * Size + c], x[c]));
    return sum;
}

// Applies the matrix to the groups of bases[j..n), kLanes<V> groups at a time;
// returns where it stopped. Within a group all reads come first, then the rows
// are stored in order, so with a repeated operand the last row written to a
// shared place is the one that stays.
template <class V, std::size_t Size>
[[gnu::always_inline]] inline std::size_t apply_groups(const DensePass<Size>& pass,
                                                       const std::array<CplxV<V>, Size * Size>& m,
                                                       const std::uint64_t* bases, std::size_t j, std::size_t n) {
    for (; j + kLanes<V> <= n; j += kLanes<V>) {
        std::array<CplxV<V>, Size> x;
        for (std::size_t c = 0; c < Size; ++c) x[c] = load_lanes<V>(pass.amp, bases + j, pass.offsets[c]);
        for (std::size_t r = 0; r < Size; ++r) {
            store_lanes<V>(pass.amp, bases + j, pass.offsets[r], row_product<V, Size>(m, r, x));
        }
    }
    return j;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // see density_matrix_kernels.cpp

template <std::size_t Size>
[[gnu::target("avx")]] void apply_batch_avx(const DensePass<Size>& pass, const std::uint64_t* bases, std::size_t n) {
    const auto m4 = broadcast<Lanes4>(pass.matrix);
    std::size_t j = apply_groups<Lanes4, Size>(pass, m4, bases, 0, n);
    j = apply_groups<Lanes2, Size>(pass, pass.m2, bases, j, n);
    apply_groups<double, Size>(pass, pass.m1, bases, j, n);
}

#pragma GCC diagnostic pop

template <std::size_t Size>
void apply_batch_sse2(const DensePass<Size>& pass, const std::uint64_t* bases, std::size_t n) {
    const std::size_t j = apply_groups<Lanes2, Size>(pass, pass.m2, bases, 0, n);
    apply_groups<double, Size>(pass, pass.m1, bases, j, n);
}

template <std::size_t Operands>
void apply_dense(std::span<Complex> state, const std::array<std::uint64_t, Operands>& qubits,
                 const std::array<Complex, (1u << Operands) * (1u << Operands)>& matrix) {
    constexpr std::size_t size = std::size_t{1} << Operands;
    DensePass<size> pass{{}, broadcast<double>(matrix), broadcast<Lanes2>(matrix), matrix, state.data()};
    FixedBits bases;  // the indices with every operand bit 0
    for (std::size_t j = 0; j < Operands; ++j) {
        const std::uint64_t b = std::uint64_t{1} << qubits[j];
        bases.fix(qubits[j], false);
        for (std::size_t r = 0; r < size; ++r) {
            if ((r >> (Operands - 1 - j)) & 1u) pass.offsets[r] |= b;  // the first operand is the top bit
        }
    }
    // Forcing the SSE2 variant reaches this pass too.
    const bool avx = has_avx() && active_simd_variant() != SimdVariant::Sse2;
    const auto apply_batch = avx ? apply_batch_avx<size> : apply_batch_sse2<size>;
    std::array<std::uint64_t, kBatch> batch;
    std::size_t n = 0;
    bases.for_each_run(state.size(), [&](std::uint64_t first, std::uint64_t length, std::uint64_t step) {
        for (std::uint64_t k = 0; k < length; ++k) {
            batch[n++] = first + k * step;
            if (n == kBatch) {
                apply_batch(pass, batch.data(), n);
                n = 0;
            }
        }
    });
    apply_batch(pass, batch.data(), n);
}

}  // namespace

void roqoqo_apply_2q(std::span<Complex> state, std::uint64_t f, std::uint64_t g, const Matrix4& m) {
    apply_dense<2>(state, {f, g}, m);
}

void roqoqo_apply_3q(std::span<Complex> state, std::uint64_t q0, std::uint64_t q1, std::uint64_t q2,
                     const Matrix8& m) {
    apply_dense<3>(state, {q0, q1, q2}, m);
}

}  // namespace palvek
