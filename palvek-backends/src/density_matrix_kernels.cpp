#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "palvek/common_gate_matrices.hpp"
#include "palvek/complex_lanes.hpp"
#include "palvek/density_matrix_kernels.hpp"
#include "palvek/fixed_bits.hpp"

namespace palvek {
namespace {

constexpr std::uint64_t bit(std::uint64_t q) { return std::uint64_t{1} << q; }

// Calls visit(i) for every index of the set below dim, in increasing order.
template <class Visit>
void for_each_index(const FixedBits& set, std::uint64_t dim, Visit&& visit) {
    set.for_each_run(dim, [&](std::uint64_t first, std::uint64_t length) {
        for (std::uint64_t k = 0; k < length; ++k) visit(first + k);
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
Matrix2V<V> broadcast(const Mat2& u) {
    return broadcast<V>(std::array<Complex, 4>{u.m00, u.m01, u.m10, u.m11});
}

// U·B: entry jk = u_j0·b_0k + u_j1·b_1k.
template <class V>
Block<V> left_multiply(const Matrix2V<V>& u, const Block<V>& b) {
    return {add(mul(u[0], b.b00), mul(u[1], b.b10)), add(mul(u[0], b.b01), mul(u[1], b.b11)),
            add(mul(u[2], b.b00), mul(u[3], b.b10)), add(mul(u[2], b.b01), mul(u[3], b.b11))};
}

// B·U†: entry jk = b_j0·conj(u_k0) + b_j1·conj(u_k1).
template <class V>
Block<V> right_multiply_adjoint(const Block<V>& b, const Matrix2V<V>& u) {
    return {add(mul_conj(b.b00, u[0]), mul_conj(b.b01, u[1])), add(mul_conj(b.b00, u[2]), mul_conj(b.b01, u[3])),
            add(mul_conj(b.b10, u[0]), mul_conj(b.b11, u[1])), add(mul_conj(b.b10, u[2]), mul_conj(b.b11, u[3]))};
}

// Which products a block takes: both sides (both indices inside the gate's
// action), only U from the left, or only U† from the right.
enum class Side { Both, Left, Right };

template <Side side, class V>
Block<V> transform(const Block<V>& b, const Matrix2V<V>& u) {
    if constexpr (side == Side::Both) return right_multiply_adjoint(left_multiply(u, b), u);
    if constexpr (side == Side::Left) return left_multiply(u, b);
    if constexpr (side == Side::Right) return right_multiply_adjoint(b, u);
}

// The blocks at columns s and t of the rows top and bottom, as two lanes.
Block<Lanes2> load_blocks(const Complex* top, const Complex* bottom, std::uint64_t s, std::uint64_t t,
                          std::uint64_t m) {
    return {load2(top + s, top + t), load2(top + s + m, top + t + m), load2(bottom + s, bottom + t),
            load2(bottom + s + m, bottom + t + m)};
}

void store_blocks(Complex* top, Complex* bottom, std::uint64_t s, std::uint64_t t, std::uint64_t m,
                  const Block<Lanes2>& b) {
    store2(top + s, top + t, b.b00);
    store2(top + s + m, top + t + m, b.b01);
    store2(bottom + s, bottom + t, b.b10);
    store2(bottom + s + m, bottom + t + m, b.b11);
}

Block<double> load_block(const Complex* top, const Complex* bottom, std::uint64_t s, std::uint64_t m) {
    return {load1(top + s), load1(top + s + m), load1(bottom + s), load1(bottom + s + m)};
}

void store_block(Complex* top, Complex* bottom, std::uint64_t s, std::uint64_t m, const Block<double>& b) {
    store1(top + s, b.b00);
    store1(top + s + m, b.b01);
    store1(bottom + s, b.b10);
    store1(bottom + s + m, b.b11);
}

// Block columns of one gate, listed once per gate on the stack: at most half of
// the columns of the largest matrix.
constexpr std::size_t kMaxBlockColumns = std::size_t{1} << (kDensityMatrixMaxQubits - 1);

struct ColumnList {
    std::array<std::uint32_t, kMaxBlockColumns> index;
    std::size_t size = 0;
};

void list_columns(std::uint64_t dim, const FixedBits& columns, ColumnList& list) {
    if (dim / 2 > kMaxBlockColumns) throw std::length_error("density matrix above the qubit limit");
    list.size = 0;
    for_each_index(columns, dim, [&](std::uint64_t s) { list.index[list.size++] = static_cast<std::uint32_t>(s); });
}

// Transforms every block whose rows match `rows` and whose columns match
// `columns`; both patterns fix the block bit m to 0. Blocks go through the
// two-lane path in pairs of consecutive block columns.
template <Side side>
void transform_blocks(DensityMatrix& rho, std::uint64_t m, const FixedBits& rows, const FixedBits& columns,
                      const Mat2& u) {
    const Matrix2V<double> u1 = broadcast<double>(u);
    const Matrix2V<Lanes2> u2 = broadcast<Lanes2>(u);
    ColumnList cols;
    list_columns(rho.dim, columns, cols);
    for_each_index(rows, rho.dim, [&](std::uint64_t r) {
        Complex* top = rho.row(r);
        Complex* bottom = rho.row(r + m);
        std::size_t j = 0;
        for (; j + 2 <= cols.size; j += 2) {
            const std::uint64_t s = cols.index[j];
            const std::uint64_t t = cols.index[j + 1];
            store_blocks(top, bottom, s, t, m, transform<side>(load_blocks(top, bottom, s, t, m), u2));
        }
        for (; j < cols.size; ++j) {
            const std::uint64_t s = cols.index[j];
            store_block(top, bottom, s, m, transform<side>(load_block(top, bottom, s, m), u1));
        }
    });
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
    const Mat2 x = matrices::pauli_x();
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
