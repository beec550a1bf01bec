#include <algorithm>
#include <cmath>
#include <utility>

#include "palvek/bit_groups.hpp"
#include "palvek/complex_arith.hpp"
#include "palvek/density_matrix_kernels.hpp"

namespace palvek {
namespace {

// The four entries of ρ at rows (r, r + m) and columns (s, s + m).
struct Block {
    Complex b00, b01, b10, b11;
};

Block load_block(const Complex* top, const Complex* bottom, std::uint64_t s, std::uint64_t m) {
    return {top[s], top[s + m], bottom[s], bottom[s + m]};
}

void store_block(Complex* top, Complex* bottom, std::uint64_t s, std::uint64_t m, const Block& b) {
    top[s] = b.b00;
    top[s + m] = b.b01;
    bottom[s] = b.b10;
    bottom[s + m] = b.b11;
}

// U·B: entry jk = u_j0·b_0k + u_j1·b_1k.
Block left_multiply(const Matrix2& u, const Block& b) {
    return {cadd(cmul(u[0], b.b00), cmul(u[1], b.b10)), cadd(cmul(u[0], b.b01), cmul(u[1], b.b11)),
            cadd(cmul(u[2], b.b00), cmul(u[3], b.b10)), cadd(cmul(u[2], b.b01), cmul(u[3], b.b11))};
}

// B·U†: entry jk = b_j0·conj(u_k0) + b_j1·conj(u_k1).
Block right_multiply_adjoint(const Block& b, const Matrix2& u) {
    return {cadd(cmul_conj(b.b00, u[0]), cmul_conj(b.b01, u[1])), cadd(cmul_conj(b.b00, u[2]), cmul_conj(b.b01, u[3])),
            cadd(cmul_conj(b.b10, u[0]), cmul_conj(b.b11, u[1])), cadd(cmul_conj(b.b10, u[2]), cmul_conj(b.b11, u[3]))};
}

// Applies `transform` to every block whose rows match `rows` and whose columns
// match `columns`; both patterns must fix the block bit m to 0.
template <class Transform>
void transform_blocks(DensityMatrix& rho, std::uint64_t m, BitPattern rows, BitPattern columns, Transform transform) {
    for_each_matching(rho.dim, rows, [&](std::uint64_t r) {
        Complex* top = rho.row(r);
        Complex* bottom = rho.row(r + m);
        for_each_matching(rho.dim, columns, [&](std::uint64_t s) {
            store_block(top, bottom, s, m, transform(load_block(top, bottom, s, m)));
        });
    });
}

// How a basis permutation moves indices: each index matching `moved` takes the
// old value at index ^ flip. For a true permutation the partner moves back, so
// `moved` lists only one index of each pair and the two are exchanged. When a
// repeated qubit makes π collapse two indices onto one, every partner is a
// fixed point of π and is copied.
struct IndexMove {
    BitPattern moved;
    std::uint64_t flip = 0;
    bool exchange = true;
};

// ρ(r, c) → ρ(π(r), π(c)): rows first, then the columns of every row.
void permute(DensityMatrix& rho, const IndexMove& move) {
    const std::uint64_t dim = rho.dim;
    for_each_matching(dim, move.moved, [&](std::uint64_t r) {
        Complex* dst = rho.row(r);
        Complex* src = rho.row(r ^ move.flip);
        if (move.exchange) {
            std::swap_ranges(dst, dst + dim, src);
        } else {
            std::copy(src, src + dim, dst);
        }
    });
    for (std::uint64_t r = 0; r < dim; ++r) {
        Complex* row = rho.row(r);
        if (move.exchange) {
            for_each_matching(dim, move.moved, [&](std::uint64_t c) { std::swap(row[c], row[c ^ move.flip]); });
        } else {
            for_each_matching(dim, move.moved, [&](std::uint64_t c) { row[c] = row[c ^ move.flip]; });
        }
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

void dm_apply_1q(DensityMatrix& rho, std::uint64_t q, const Matrix2& u) {
    const std::uint64_t m = bit(q);
    const BitPattern block_starts{0, m};
    transform_blocks(rho, m, block_starts, block_starts,
                     [&](const Block& b) { return right_multiply_adjoint(left_multiply(u, b), u); });
}

void dm_apply_controlled(DensityMatrix& rho, std::uint64_t control, std::uint64_t target, const Matrix2& u) {
    if (control == target) return;  // no index has the control bit 1 and the target bit 0
    const std::uint64_t m = bit(target);
    const BitPattern control_set{bit(control), m};
    const BitPattern control_clear{0, bit(control) | m};
    // Blocks whose row and column both have the control bit clear stay as they are.
    transform_blocks(rho, m, control_set, control_set,
                     [&](const Block& b) { return right_multiply_adjoint(left_multiply(u, b), u); });
    transform_blocks(rho, m, control_set, control_clear, [&](const Block& b) { return left_multiply(u, b); });
    transform_blocks(rho, m, control_clear, control_set, [&](const Block& b) { return right_multiply_adjoint(b, u); });
}

void dm_apply_swap(DensityMatrix& rho, std::uint64_t q0, std::uint64_t q1) {
    const Matrix2 x{Complex{0.0, 0.0}, Complex{1.0, 0.0}, Complex{1.0, 0.0}, Complex{0.0, 0.0}};
    dm_apply_controlled(rho, q0, q1, x);
    dm_apply_controlled(rho, q1, q0, x);
    dm_apply_controlled(rho, q0, q1, x);
}

void dm_apply_ccx(DensityMatrix& rho, std::uint64_t control0, std::uint64_t control1, std::uint64_t target) {
    const std::uint64_t controls = bit(control0) | bit(control1);
    if ((controls & bit(target)) != 0) {
        // The target is a control: π clears it where both controls are 1.
        permute(rho, IndexMove{BitPattern{controls, 0}, bit(target), false});
    } else {
        permute(rho, IndexMove{BitPattern{controls, bit(target)}, bit(target), true});
    }
}

void dm_apply_cswap(DensityMatrix& rho, std::uint64_t control, std::uint64_t a, std::uint64_t b) {
    if (a == b) return;  // exchanging a bit with itself is the identity
    const std::uint64_t flip = bit(a) | bit(b);
    if (control == a || control == b) {
        // π moves an index with the control 1 and the other bit 0 onto the index
        // with those two bits exchanged, which π leaves alone.
        const std::uint64_t other = control == a ? b : a;
        permute(rho, IndexMove{BitPattern{bit(control), bit(other)}, flip, false});
    } else {
        permute(rho, IndexMove{BitPattern{bit(control) | bit(b), bit(a)}, flip, true});
    }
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
