#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "palvek/complex_lanes.hpp"
#include "palvek/density_matrix_kernels.hpp"
#include "palvek/fixed_bits.hpp"

namespace palvek {
namespace {

constexpr std::uint64_t bit(std::uint64_t q) { return std::uint64_t{1} << q; }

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

// GCC 12 reports the four-lane block as possibly uninitialised while it is
// still analysing these helpers outside the AVX function they are inlined into.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Transforms the blocks of rows (top, bottom) at the listed columns from j on,
// kLanes<V> blocks at a time; returns where it stopped.
template <Side side, class V>
[[gnu::always_inline]] inline std::size_t transform_columns(Complex* top, Complex* bottom, const IndexList& cols,
                                                            std::size_t j, std::uint64_t m, const Matrix2V<V>& u) {
    for (; j + kLanes<V> <= cols.size; j += kLanes<V>) {
        const std::uint32_t* c = &cols.index[j];
        const Block<V> b{load_lanes<V>(top, c, 0), load_lanes<V>(top, c, m), load_lanes<V>(bottom, c, 0),
                         load_lanes<V>(bottom, c, m)};
        const Block<V> t = transform<side>(b, u);
        store_lanes<V>(top, c, 0, t.b00);
        store_lanes<V>(top, c, m, t.b01);
        store_lanes<V>(bottom, c, 0, t.b10);
        store_lanes<V>(bottom, c, m, t.b11);
    }
    return j;
}

#pragma GCC diagnostic pop

// Every listed row pair (r, r + m) at every listed column, as many blocks at a
// time as the widest lane type allows, the rest two at a time and then singly.
// Plain loops, no lambdas: a lambda would not inherit the AVX target.
template <Side side, class Wide>
[[gnu::always_inline]] inline void transform_listed(DensityMatrix& rho, std::uint64_t m, const IndexList& rows,
                                                    const IndexList& cols, const Mat2& u) {
    const Matrix2V<Wide> uw = broadcast<Wide>(u);
    const Matrix2V<Lanes2> u2 = broadcast<Lanes2>(u);
    const Matrix2V<double> u1 = broadcast<double>(u);
    for (std::size_t i = 0; i < rows.size; ++i) {
        Complex* top = rho.row(rows.index[i]);
        Complex* bottom = rho.row(rows.index[i] + m);
        std::size_t j = transform_columns<side, Wide>(top, bottom, cols, 0, m, uw);
        j = transform_columns<side, Lanes2>(top, bottom, cols, j, m, u2);
        transform_columns<side, double>(top, bottom, cols, j, m, u1);
    }
}

template <Side side>
[[gnu::target("avx")]] void transform_listed_avx(DensityMatrix& rho, std::uint64_t m, const IndexList& rows,
                                                 const IndexList& cols, const Mat2& u) {
    transform_listed<side, Lanes4>(rho, m, rows, cols, u);
}

template <Side side>
void transform_listed_sse2(DensityMatrix& rho, std::uint64_t m, const IndexList& rows, const IndexList& cols,
                           const Mat2& u) {
    transform_listed<side, Lanes2>(rho, m, rows, cols, u);
}

// Transforms every block whose rows lie in `rows` and whose columns lie in
// `columns`; both sets fix the block bit m to 0. Four lanes where the processor
// has AVX, two otherwise; the rounding is the same either way.
template <Side side>
void transform_blocks(DensityMatrix& rho, std::uint64_t m, const FixedBits& rows, const FixedBits& columns,
                      const Mat2& u) {
    IndexList row_list;
    IndexList column_list;
    list_indices(rho.dim, rows, row_list);
    list_indices(rho.dim, columns, column_list);
    if (has_avx()) {
        transform_listed_avx<side>(rho, m, row_list, column_list, u);
    } else {
        transform_listed_sse2<side>(rho, m, row_list, column_list, u);
    }
}

// ρ(r, c) → ρ(π(r), π(c)) for the involution π that exchanges every index of
// `lows` with the index whose bits in `flip` are inverted: whole rows first,
// then the columns of every row.
void permute(DensityMatrix& rho, const FixedBits& lows, std::uint64_t flip) {
    const std::uint64_t dim = rho.dim;
    for_each_index(lows, dim, [&](std::uint64_t r) {
        Complex* row = rho.row(r);
        std::swap_ranges(row, row + dim, rho.row(r ^ flip));
    });
    for (std::uint64_t r = 0; r < dim; ++r) {
        Complex* row = rho.row(r);
        for_each_index(lows, dim, [&](std::uint64_t c) { std::swap(row[c], row[c ^ flip]); });
    }
}

}  // namespace

DensityMatrix DensityMatrix::ground_state(std::uint64_t num_qubits) {
    DensityMatrix rho;
    rho.dim = bit(num_qubits);
    rho.entries.assign(rho.dim * rho.dim, Complex{});
    rho.entries[0] = Complex{1.0, 0.0};
    return rho;
}

void dm_apply_1q(DensityMatrix& rho, std::uint64_t q, const Mat2& u) {
    const FixedBits block_starts = FixedBits{}.fix(q, false);
    transform_blocks<Side::Both>(rho, bit(q), block_starts, block_starts, u);
}

void dm_apply_controlled(DensityMatrix& rho, std::uint64_t control, std::uint64_t target, const Mat2& u) {
    if (control == target) return;  // no index has the control bit 1 and the target bit 0
    const FixedBits control_set = FixedBits{}.fix(control, true).fix(target, false);
    const FixedBits control_clear = FixedBits{}.fix(control, false).fix(target, false);
    // Blocks whose row and column both have the control bit clear stay as they are.
    transform_blocks<Side::Both>(rho, bit(target), control_set, control_set, u);
    transform_blocks<Side::Left>(rho, bit(target), control_set, control_clear, u);
    transform_blocks<Side::Right>(rho, bit(target), control_clear, control_set, u);
}

void dm_apply_swap(DensityMatrix& rho, std::uint64_t q0, std::uint64_t q1) {
    const Mat2 x = gate_matrix(GateKind::X, {});
    dm_apply_controlled(rho, q0, q1, x);
    dm_apply_controlled(rho, q1, q0, x);
    dm_apply_controlled(rho, q0, q1, x);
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
