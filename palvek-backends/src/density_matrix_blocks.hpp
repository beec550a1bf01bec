#pragma once

// The pieces the density-matrix kernels are made of: 2×2 blocks of entries,
// U·B and B·U† on them lane by lane, lane groups loaded from consecutive or
// scattered columns, and the transform of one row pair at listed columns.
// Only the kernels include this; every function is inlined into the
// functions they build for each SIMD variant.

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "palvek/amplitude_lanes_avx512.hpp"
#include "palvek/complex_lanes.hpp"
#include "palvek/density_matrix_kernels.hpp"
#include "palvek/fixed_bits.hpp"

namespace palvek::dm_blocks {

constexpr std::uint64_t bit(std::uint64_t q) { return std::uint64_t{1} << q; }


// Calls visit(i) for every index of the set below dim, in increasing order.
template <class Visit>
inline void for_each_index(const FixedBits& set, std::uint64_t dim, Visit&& visit) {
    set.for_each_run(dim, [&](std::uint64_t first, std::uint64_t length, std::uint64_t step) {
        for (std::uint64_t k = 0; k < length; ++k) visit(first + k * step);
    });
}

// The four entries of ρ at rows (r, r + m) and columns (s, s + m).
template <class V>
struct Block {
    CplxV<V> b00, b01, b10, b11;
};

template <class V>
using Matrix2V = std::array<CplxV<V>, 4>;

template <class V>
[[gnu::always_inline]] inline Matrix2V<V> broadcast(const Mat2& u) {
    return broadcast<V>(std::array<Complex, 4>{u.m00, u.m01, u.m10, u.m11});
}

// U·B: entry jk = u_j0·b_0k + u_j1·b_1k.
template <class V>
[[gnu::always_inline]] inline Block<V> left_multiply(const Matrix2V<V>& u, const Block<V>& b) {
    return {add(mul(u[0], b.b00), mul(u[1], b.b10)), add(mul(u[0], b.b01), mul(u[1], b.b11)),
            add(mul(u[2], b.b00), mul(u[3], b.b10)), add(mul(u[2], b.b01), mul(u[3], b.b11))};
}

// B·U†: entry jk = b_j0·conj(u_k0) + b_j1·conj(u_k1).
template <class V>
[[gnu::always_inline]] inline Block<V> right_multiply_adjoint(const Block<V>& b, const Matrix2V<V>& u) {
    return {add(mul_conj(b.b00, u[0]), mul_conj(b.b01, u[1])), add(mul_conj(b.b00, u[2]), mul_conj(b.b01, u[3])),
            add(mul_conj(b.b10, u[0]), mul_conj(b.b11, u[1])), add(mul_conj(b.b10, u[2]), mul_conj(b.b11, u[3]))};
}

// Which products a block takes: both sides (both indices inside the gate's
// action), only U from the left, or only U† from the right.
enum class Side { Both, Left, Right };

template <Side side, class V>
[[gnu::always_inline]] inline Block<V> transform(const Block<V>& b, const Matrix2V<V>& u) {
    if constexpr (side == Side::Both) return right_multiply_adjoint(left_multiply(u, b), u);
    if constexpr (side == Side::Left) return left_multiply(u, b);
    if constexpr (side == Side::Right) return right_multiply_adjoint(b, u);
}

// Indices of block rows or block columns of one gate, listed once per gate:
// at most half of the rows of the largest matrix.
constexpr std::size_t kMaxListed = std::size_t{1} << (kDensityMatrixMaxQubits - 1);

struct IndexList {
    std::array<std::uint32_t, kMaxListed> index;
    std::size_t size = 0;
};

inline void list_indices(std::uint64_t dim, const FixedBits& set, IndexList& list) {
    if (dim / 2 > kMaxListed) throw std::length_error("density matrix above the qubit limit");
    list.size = 0;
    for_each_index(set, dim, [&](std::uint64_t i) { list.index[list.size++] = static_cast<std::uint32_t>(i); });
}

// Four or eight consecutive entries as one lane group, in the statevector
// kernels' own loads: split into real and imaginary parts by in-lane unpacks,
// lanes in the order 0, 2, 1, 3 (or 0, 4, 1, 5, ...). The order is the same
// for every entry of a block and the arithmetic goes lane by lane, so it
// never shows in the results.
template <class V>
struct RunLanesOf;
template <>
struct RunLanesOf<Lanes4> {
    using Type = AmplitudeLanesAvx2;
};
template <>
struct RunLanesOf<Lanes8> {
    using Type = AmplitudeLanesAvx512;
};

template <class V>
[[gnu::always_inline]] inline CplxV<V> load_run(const Complex* p) {
    using Lanes = typename RunLanesOf<V>::Type;
    return Lanes::load(p, p + Lanes::kHalf);
}

template <class V>
[[gnu::always_inline]] inline void store_run(Complex* p, const CplxV<V>& v) {
    using Lanes = typename RunLanesOf<V>::Type;
    Lanes::store(p, p + Lanes::kHalf, v);
}

template <class V>
constexpr bool kHasRunLanes = std::is_same_v<V, Lanes4> || std::is_same_v<V, Lanes8>;
// Eight lanes only ever load runs: scattered columns are left to four lanes.
template <class V>
constexpr bool kRunsOnly = std::is_same_v<V, Lanes8>;

// GCC 12 reports the wide blocks as possibly uninitialised while it is still
// analysing these helpers outside the vector functions they are inlined into.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The block at columns c (kLanes<V> of them) of rows (top, bottom): whole
// runs of consecutive columns load as runs, scattered ones one by one.
template <class V>
struct BlockAt {
    Complex* top;
    Complex* bottom;
    std::uint64_t m;

    [[gnu::always_inline]] inline Block<V> load(const std::uint32_t* c, bool run) const {
        if constexpr (kHasRunLanes<V>) {
            if (run) {
                return {load_run<V>(top + c[0]), load_run<V>(top + (c[0] | m)),
                        load_run<V>(bottom + c[0]), load_run<V>(bottom + (c[0] | m))};
            }
        }
        if constexpr (!kRunsOnly<V>) {
            return {load_lanes<V>(top, c, 0), load_lanes<V>(top, c, m), load_lanes<V>(bottom, c, 0),
                    load_lanes<V>(bottom, c, m)};
        }
        __builtin_unreachable();
    }

    [[gnu::always_inline]] inline void store(const std::uint32_t* c, bool run, const Block<V>& t) const {
        if constexpr (kHasRunLanes<V>) {
            if (run) {
                store_run<V>(top + c[0], t.b00);
                store_run<V>(top + (c[0] | m), t.b01);
                store_run<V>(bottom + c[0], t.b10);
                store_run<V>(bottom + (c[0] | m), t.b11);
                return;
            }
        }
        if constexpr (!kRunsOnly<V>) {
            store_lanes<V>(top, c, 0, t.b00);
            store_lanes<V>(top, c, m, t.b01);
            store_lanes<V>(bottom, c, 0, t.b10);
            store_lanes<V>(bottom, c, m, t.b11);
        }
    }
};

// Transforms the blocks of rows (top, bottom) at the listed columns from j on,
// kLanes<V> blocks at a time; returns where it stopped. The lists increase, so
// kLanes<V> columns are consecutive exactly when the last is that far from the
// first.
template <Side side, class V>
[[gnu::always_inline]] inline std::size_t transform_columns(const BlockAt<V>& at, const IndexList& cols,
                                                            std::size_t j, const Matrix2V<V>& u) {
    constexpr std::uint32_t span = kLanes<V> - 1;
    for (; j + kLanes<V> <= cols.size; j += kLanes<V>) {
        const std::uint32_t* c = &cols.index[j];
        const bool run = c[span] - c[0] == span;
        if constexpr (kRunsOnly<V>) {
            if (!run) break;
        }
        at.store(c, run, transform<side>(at.load(c, run), u));
    }
    return j;
}

#pragma GCC diagnostic pop

// The matrix broadcast once per width a walk uses: the widest, four lanes
// (for the scattered columns that eight lanes leave), two, and one.
template <class Wide>
struct Broadcasts {
    Matrix2V<Wide> wide;
    Matrix2V<Lanes4> four;
    Matrix2V<Lanes2> two;
    Matrix2V<double> one;
};

template <class Wide>
[[gnu::always_inline]] inline Broadcasts<Wide> broadcasts(const Mat2& u) {
    Broadcasts<Wide> b;
    b.wide = broadcast<Wide>(u);
    if constexpr (kRunsOnly<Wide>) b.four = broadcast<Lanes4>(u);
    b.two = broadcast<Lanes2>(u);
    b.one = broadcast<double>(u);
    return b;
}

// Every listed column block of one row pair, as many at a time as the widest
// lane type allows, the rest two at a time and then singly.
template <Side side, class Wide>
[[gnu::always_inline]] inline void transform_row_pair(DensityMatrix& rho, std::uint64_t r, std::uint64_t m,
                                                      const IndexList& cols, const Broadcasts<Wide>& u) {
    Complex* top = rho.row(r);
    Complex* bottom = rho.row(r + m);
    std::size_t j = transform_columns<side>(BlockAt<Wide>{top, bottom, m}, cols, 0, u.wide);
    if constexpr (kRunsOnly<Wide>) j = transform_columns<side>(BlockAt<Lanes4>{top, bottom, m}, cols, j, u.four);
    if constexpr (!std::is_same_v<Wide, Lanes2>) j = transform_columns<side>(BlockAt<Lanes2>{top, bottom, m}, cols, j, u.two);
    transform_columns<side>(BlockAt<double>{top, bottom, m}, cols, j, u.one);
}

}  // namespace palvek::dm_blocks
