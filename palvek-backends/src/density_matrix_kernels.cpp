#include <algorithm>
#include <atomic>
#include <bitset>
#include <cstring>
#include <array>
#include <cmath>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "palvek/complex_lanes.hpp"
#include "palvek/density_matrix_kernels.hpp"
#include "palvek/fixed_bits.hpp"

namespace palvek {
namespace {

constexpr std::uint64_t bit(std::uint64_t q) { return std::uint64_t{1} << q; }

using Lanes8 = double __attribute__((vector_size(64)));  // only inside functions built for AVX-512F

// Calls visit(i) for every index of the set below dim, in increasing order.
template <class Visit>
void for_each_index(const FixedBits& set, std::uint64_t dim, Visit&& visit) {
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

// Indices of block rows or block columns of one gate, listed once per gate on
// the stack: at most half of the rows of the largest matrix.
constexpr std::size_t kMaxListed = std::size_t{1} << (kDensityMatrixMaxQubits - 1);

struct IndexList {
    std::array<std::uint32_t, kMaxListed> index;
    std::size_t size = 0;
};

void list_indices(std::uint64_t dim, const FixedBits& set, IndexList& list) {
    if (dim / 2 > kMaxListed) throw std::length_error("density matrix above the qubit limit");
    list.size = 0;
    for_each_index(set, dim, [&](std::uint64_t i) { list.index[list.size++] = static_cast<std::uint32_t>(i); });
}

// Four or eight consecutive entries as one lane group, split into real and
// imaginary parts by in-lane unpacks (lanes in the order 0, 2, 1, 3, or 0, 4,
// 1, 5, ...). The order is the same for every entry of a block and the
// arithmetic goes lane by lane, so it never shows in the results.
template <class V>
struct RunLanes;

template <>
struct RunLanes<Lanes4> {
    [[gnu::always_inline]] static inline CplxV<Lanes4> load(const Complex* p) {
        Lanes4 x, y;
        std::memcpy(&x, p, sizeof x);
        std::memcpy(&y, p + 2, sizeof y);
        return {__builtin_shufflevector(x, y, 0, 4, 2, 6), __builtin_shufflevector(x, y, 1, 5, 3, 7)};
    }
    [[gnu::always_inline]] static inline void store(Complex* p, const CplxV<Lanes4>& v) {
        const Lanes4 x = __builtin_shufflevector(v.re, v.im, 0, 4, 2, 6);
        const Lanes4 y = __builtin_shufflevector(v.re, v.im, 1, 5, 3, 7);
        std::memcpy(static_cast<void*>(p), &x, sizeof x);
        std::memcpy(static_cast<void*>(p + 2), &y, sizeof y);
    }
};

template <>
struct RunLanes<Lanes8> {
    [[gnu::always_inline]] static inline CplxV<Lanes8> load(const Complex* p) {
        Lanes8 x, y;
        std::memcpy(&x, p, sizeof x);
        std::memcpy(&y, p + 4, sizeof y);
        return {__builtin_shufflevector(x, y, 0, 8, 2, 10, 4, 12, 6, 14),
                __builtin_shufflevector(x, y, 1, 9, 3, 11, 5, 13, 7, 15)};
    }
    [[gnu::always_inline]] static inline void store(Complex* p, const CplxV<Lanes8>& v) {
        const Lanes8 x = __builtin_shufflevector(v.re, v.im, 0, 8, 2, 10, 4, 12, 6, 14);
        const Lanes8 y = __builtin_shufflevector(v.re, v.im, 1, 9, 3, 11, 5, 13, 7, 15);
        std::memcpy(static_cast<void*>(p), &x, sizeof x);
        std::memcpy(static_cast<void*>(p + 4), &y, sizeof y);
    }
};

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
                return {RunLanes<V>::load(top + c[0]), RunLanes<V>::load(top + (c[0] | m)),
                        RunLanes<V>::load(bottom + c[0]), RunLanes<V>::load(bottom + (c[0] | m))};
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
                RunLanes<V>::store(top + c[0], t.b00);
                RunLanes<V>::store(top + (c[0] | m), t.b01);
                RunLanes<V>::store(bottom + c[0], t.b10);
                RunLanes<V>::store(bottom + (c[0] | m), t.b11);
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

// A one-qubit gate: every row pair at every column pair, both sides.
template <class Wide>
[[gnu::always_inline]] inline void one_qubit_walk(DensityMatrix& rho, std::uint64_t m, const IndexList& pairs,
                                                  const Mat2& mat) {
    const Broadcasts<Wide> u = broadcasts<Wide>(mat);
    for (std::size_t i = 0; i < pairs.size; ++i) transform_row_pair<Side::Both, Wide>(rho, pairs.index[i], m, pairs, u);
}

// A controlled gate in one walk over the row pairs: where the rows have the
// control set, both sides at the columns that have it and U alone at the
// others; where they have it clear, U† alone at the columns that have it.
// Blocks with the control clear on both sides stay as they are.
template <class Wide>
[[gnu::always_inline]] inline void controlled_walk(DensityMatrix& rho, std::uint64_t m, const IndexList& set,
                                                   const IndexList& clear, const Mat2& mat) {
    const Broadcasts<Wide> u = broadcasts<Wide>(mat);
    for (std::size_t i = 0; i < set.size; ++i) {
        transform_row_pair<Side::Both, Wide>(rho, set.index[i], m, set, u);
        transform_row_pair<Side::Left, Wide>(rho, set.index[i], m, clear, u);
    }
    for (std::size_t i = 0; i < clear.size; ++i) transform_row_pair<Side::Right, Wide>(rho, clear.index[i], m, set, u);
}

// One controlled-X conjugation (control bit c, target bit t) restricted to the
// four rows r, r|c, r|t and r|c|t, as controlled_walk performs it there.
template <class Wide>
[[gnu::always_inline]] inline void controlled_on_band(DensityMatrix& rho, std::uint64_t r, std::uint64_t c,
                                                      std::uint64_t t, const IndexList& control_only,
                                                      const IndexList& neither, const Broadcasts<Wide>& u) {
    transform_row_pair<Side::Both, Wide>(rho, r | c, t, control_only, u);
    transform_row_pair<Side::Left, Wide>(rho, r | c, t, neither, u);
    transform_row_pair<Side::Right, Wide>(rho, r, t, control_only, u);
}

// SWAP as its three controlled-X conjugations, (a → b), (b → a), (a → b),
// band by band: each of them touches only the four rows that differ from a
// band's first row in bits a and b, so one band stays in cache through all
// three and the matrix is walked once instead of three times.
template <class Wide>
[[gnu::always_inline]] inline void swap_walk(DensityMatrix& rho, std::uint64_t a, std::uint64_t b,
                                             const IndexList& only_a, const IndexList& only_b,
                                             const IndexList& neither, const Mat2& x) {
    const Broadcasts<Wide> u = broadcasts<Wide>(x);
    for (std::size_t i = 0; i < neither.size; ++i) {
        const std::uint64_t r = neither.index[i];
        controlled_on_band<Wide>(rho, r, a, b, only_a, neither, u);
        controlled_on_band<Wide>(rho, r, b, a, only_b, neither, u);
        controlled_on_band<Wide>(rho, r, a, b, only_a, neither, u);
    }
}

// The walks built for each lane width; plain loops without lambdas, which
// would not inherit the target.
[[gnu::target("avx512f")]] void one_qubit_avx512(DensityMatrix& rho, std::uint64_t m, const IndexList& pairs,
                                                 const Mat2& u) {
    one_qubit_walk<Lanes8>(rho, m, pairs, u);
}
[[gnu::target("avx")]] void one_qubit_avx(DensityMatrix& rho, std::uint64_t m, const IndexList& pairs, const Mat2& u) {
    one_qubit_walk<Lanes4>(rho, m, pairs, u);
}
void one_qubit_sse2(DensityMatrix& rho, std::uint64_t m, const IndexList& pairs, const Mat2& u) {
    one_qubit_walk<Lanes2>(rho, m, pairs, u);
}

[[gnu::target("avx512f")]] void controlled_avx512(DensityMatrix& rho, std::uint64_t m, const IndexList& set,
                                                  const IndexList& clear, const Mat2& u) {
    controlled_walk<Lanes8>(rho, m, set, clear, u);
}
[[gnu::target("avx")]] void controlled_avx(DensityMatrix& rho, std::uint64_t m, const IndexList& set,
                                           const IndexList& clear, const Mat2& u) {
    controlled_walk<Lanes4>(rho, m, set, clear, u);
}
void controlled_sse2(DensityMatrix& rho, std::uint64_t m, const IndexList& set, const IndexList& clear,
                     const Mat2& u) {
    controlled_walk<Lanes2>(rho, m, set, clear, u);
}

struct SwapLists {
    IndexList only_a, only_b, neither;
};

[[gnu::target("avx512f")]] void swap_avx512(DensityMatrix& rho, std::uint64_t a, std::uint64_t b,
                                            const SwapLists& l, const Mat2& x) {
    swap_walk<Lanes8>(rho, a, b, l.only_a, l.only_b, l.neither, x);
}
[[gnu::target("avx")]] void swap_avx(DensityMatrix& rho, std::uint64_t a, std::uint64_t b, const SwapLists& l,
                                     const Mat2& x) {
    swap_walk<Lanes4>(rho, a, b, l.only_a, l.only_b, l.neither, x);
}
void swap_sse2(DensityMatrix& rho, std::uint64_t a, std::uint64_t b, const SwapLists& l, const Mat2& x) {
    swap_walk<Lanes2>(rho, a, b, l.only_a, l.only_b, l.neither, x);
}

// ρ(r, c) → ρ(π(r), π(c)) for the involution π that exchanges every index of
// `lows` with the index whose bits in `flip` are inverted. One walk down the
// rows: a row of `lows` trades places with its partner and both have their
// columns exchanged while they are in cache; every other row only has its
// columns exchanged. The moves are exact, so their order does not matter.
void permute(DensityMatrix& rho, const FixedBits& lows, std::uint64_t flip) {
    IndexList low;
    list_indices(rho.dim, lows, low);
    std::bitset<std::size_t{1} << kDensityMatrixMaxQubits> partner;
    for (std::size_t k = 0; k < low.size; ++k) partner.set(low.index[k] ^ flip);
    auto exchange_columns = [&](Complex* row) {
        for (std::size_t k = 0; k < low.size; ++k) std::swap(row[low.index[k]], row[low.index[k] ^ flip]);
    };
    std::size_t next = 0;
    for (std::uint64_t r = 0; r < rho.dim; ++r) {
        if (next < low.size && low.index[next] == r) {
            ++next;
            std::swap_ranges(rho.row(r), rho.row(r) + rho.dim, rho.row(r ^ flip));
            exchange_columns(rho.row(r));
            exchange_columns(rho.row(r ^ flip));
        } else if (!partner.test(r)) {
            exchange_columns(rho.row(r));
        }
    }
}

bool supported(DmLanes lanes) {
    switch (lanes) {
    case DmLanes::Sse2: return true;
    case DmLanes::Avx: return __builtin_cpu_supports("avx");
    case DmLanes::Avx512: return __builtin_cpu_supports("avx512f");
    }
    return false;
}

constexpr int kNotForced = -1;
std::atomic<int> forced_lanes{kNotForced};

}  // namespace

std::vector<DmLanes> supported_dm_lanes() {
    std::vector<DmLanes> out;
    for (DmLanes lanes : {DmLanes::Sse2, DmLanes::Avx, DmLanes::Avx512}) {
        if (supported(lanes)) out.push_back(lanes);
    }
    return out;
}

DmLanes active_dm_lanes() {
    const int forced = forced_lanes.load(std::memory_order_relaxed);
    if (forced != kNotForced) return static_cast<DmLanes>(forced);
    static const DmLanes widest = supported_dm_lanes().back();
    return widest;
}

void force_dm_lanes(std::optional<DmLanes> lanes) {
    forced_lanes.store(lanes && supported(*lanes) ? static_cast<int>(*lanes) : kNotForced, std::memory_order_relaxed);
}

DensityMatrix DensityMatrix::ground_state(std::uint64_t num_qubits) {
    DensityMatrix rho;
    rho.dim = bit(num_qubits);
    rho.entries.assign(rho.dim * rho.dim, Complex{});
    rho.entries[0] = Complex{1.0, 0.0};
    return rho;
}

void dm_apply_1q(DensityMatrix& rho, std::uint64_t q, const Mat2& u) {
    IndexList pairs;
    list_indices(rho.dim, FixedBits{}.fix(q, false), pairs);
    switch (active_dm_lanes()) {
    case DmLanes::Avx512: one_qubit_avx512(rho, bit(q), pairs, u); return;
    case DmLanes::Avx: one_qubit_avx(rho, bit(q), pairs, u); return;
    case DmLanes::Sse2: one_qubit_sse2(rho, bit(q), pairs, u); return;
    }
}

void dm_apply_controlled(DensityMatrix& rho, std::uint64_t control, std::uint64_t target, const Mat2& u) {
    if (control == target) return;  // no index has the control bit 1 and the target bit 0
    IndexList set;
    IndexList clear;
    list_indices(rho.dim, FixedBits{}.fix(control, true).fix(target, false), set);
    list_indices(rho.dim, FixedBits{}.fix(control, false).fix(target, false), clear);
    switch (active_dm_lanes()) {
    case DmLanes::Avx512: controlled_avx512(rho, bit(target), set, clear, u); return;
    case DmLanes::Avx: controlled_avx(rho, bit(target), set, clear, u); return;
    case DmLanes::Sse2: controlled_sse2(rho, bit(target), set, clear, u); return;
    }
}

void dm_apply_swap(DensityMatrix& rho, std::uint64_t q0, std::uint64_t q1) {
    if (q0 == q1) return;  // each controlled-X has its control equal to its target
    const Mat2 x = gate_matrix(GateKind::X, {});
    SwapLists lists;
    list_indices(rho.dim, FixedBits{}.fix(q0, true).fix(q1, false), lists.only_a);
    list_indices(rho.dim, FixedBits{}.fix(q0, false).fix(q1, true), lists.only_b);
    list_indices(rho.dim, FixedBits{}.fix(q0, false).fix(q1, false), lists.neither);
    switch (active_dm_lanes()) {
    case DmLanes::Avx512: swap_avx512(rho, bit(q0), bit(q1), lists, x); return;
    case DmLanes::Avx: swap_avx(rho, bit(q0), bit(q1), lists, x); return;
    case DmLanes::Sse2: swap_sse2(rho, bit(q0), bit(q1), lists, x); return;
    }
}

// The permutations are exactly the native backend's amplitude exchanges, also
// for repeated qubits: a target that is also a control, or a control that is
// also the first exchanged qubit, selects no index and changes nothing.
void dm_apply_ccx(DensityMatrix& rho, std::uint64_t control0, std::uint64_t control1, std::uint64_t target) {
    permute(rho, FixedBits{}.fix(control0, true).fix(control1, true).fix(target, false), bit(target));
}

void dm_apply_cswap(DensityMatrix& rho, std::uint64_t control, std::uint64_t a, std::uint64_t b) {
    permute(rho, FixedBits{}.fix(control, true).fix(a, false).fix(b, true), bit(a) | bit(b));
}

std::vector<double> dm_probabilities(const DensityMatrix& rho) {
    std::vector<double> p(rho.dim);
    for (std::uint64_t i = 0; i < rho.dim; ++i) {
        const double re = rho.at(i, i).re;
        p[i] = re > 0.0 ? re : 0.0;
    }
    return p;
}

std::vector<Complex> sqrt_statevector(std::vector<double> probabilities) {
    double total = 0.0;
    for (double p : probabilities) total += p;
    std::vector<Complex> amplitudes(probabilities.size());
    for (std::size_t i = 0; i < probabilities.size(); ++i) {
        amplitudes[i] = Complex{std::sqrt(probabilities[i] / total), 0.0};
    }
    return amplitudes;
}

}  // namespace palvek
