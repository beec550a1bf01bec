#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <memory>
#include <span>
#include <utility>

#include "density_matrix_blocks.hpp"
#include "palvek/density_matrix_kernels.hpp"
#include "palvek/fixed_bits.hpp"
#include "palvek/simd_variant.hpp"

namespace palvek {
namespace {

using namespace dm_blocks;

// One controlled conjugation (control bit c, target bit t) on the four rows
// r, r|c, r|t and r|c|t: where the rows have the control set, both sides at
// the columns that have it and U alone at the others; where they have it
// clear, U† alone at the columns that have it. Blocks with the control clear
// on both sides stay as they are.
template <class Wide>
[[gnu::always_inline]] inline void controlled_on_band(DensityMatrix& rho, std::uint64_t r, std::uint64_t c,
                                                      std::uint64_t t, const IndexList& control_only,
                                                      const IndexList& neither, const Broadcasts<Wide>& u) {
    transform_row_pair<Side::Both, Wide>(rho, r | c, t, control_only, u);
    transform_row_pair<Side::Left, Wide>(rho, r | c, t, neither, u);
    transform_row_pair<Side::Right, Wide>(rho, r, t, control_only, u);
}

// A gate ready for the band walk: its qubits as bits (a = b for a one-qubit
// gate) and the column lists its blocks use. One-qubit: the pairs' first
// columns. Controlled (a the control, b the target): control set, then both
// clear. SWAP: only a set, only b set, neither.
struct PreparedGate {
    DmBandGate::Kind kind;
    std::uint64_t a;
    std::uint64_t b;
    Mat2 u;
    const IndexList* lists;
};

constexpr std::size_t kListsPerGate = 3;

// Lists the gate's columns; false for a gate that changes nothing (a control
// equal to its target, a qubit swapped with itself).
bool prepare(std::uint64_t dim, const DmBandGate& gate, IndexList* lists, PreparedGate& out) {
    out = {gate.kind, bit(gate.q0), bit(gate.q1), gate.u, lists};
    switch (gate.kind) {
    case DmBandGate::Kind::OneQubit:
        out.b = out.a;
        list_indices(dim, FixedBits{}.fix(gate.q0, false), lists[0]);
        return true;
    case DmBandGate::Kind::Controlled:
    case DmBandGate::Kind::Swap:
        if (gate.q0 == gate.q1) return false;
        list_indices(dim, FixedBits{}.fix(gate.q0, true).fix(gate.q1, false), lists[0]);
        if (gate.kind == DmBandGate::Kind::Controlled) {
            list_indices(dim, FixedBits{}.fix(gate.q0, false).fix(gate.q1, false), lists[1]);
        } else {
            list_indices(dim, FixedBits{}.fix(gate.q0, false).fix(gate.q1, true), lists[1]);
            list_indices(dim, FixedBits{}.fix(gate.q0, false).fix(gate.q1, false), lists[2]);
        }
        return true;
    }
    return false;
}

// One gate on the rows of one band: every row of the band with the gate's own
// bits clear starts the rows the gate mixes. SWAP is its three controlled-X
// conjugations, (a → b), (b → a), (a → b).
template <class Wide>
[[gnu::always_inline]] inline void apply_on_band(DensityMatrix& rho, std::uint64_t band, std::uint64_t span,
                                                 const PreparedGate& g, const Broadcasts<Wide>& u) {
    const std::uint64_t others = span & ~(g.a | g.b);
    std::uint64_t sub = 0;
    do {
        const std::uint64_t r = band | sub;
        switch (g.kind) {
        case DmBandGate::Kind::OneQubit:
            transform_row_pair<Side::Both, Wide>(rho, r, g.a, g.lists[0], u);
            break;
        case DmBandGate::Kind::Controlled:
            controlled_on_band<Wide>(rho, r, g.a, g.b, g.lists[0], g.lists[1], u);
            break;
        case DmBandGate::Kind::Swap:
            controlled_on_band<Wide>(rho, r, g.a, g.b, g.lists[0], g.lists[2], u);
            controlled_on_band<Wide>(rho, r, g.b, g.a, g.lists[1], g.lists[2], u);
            controlled_on_band<Wide>(rho, r, g.a, g.b, g.lists[0], g.lists[2], u);
            break;
        }
        sub = (sub - others) & others;  // the next subset of the other bits
    } while (sub != 0);
}

// The rows that differ only in the bits of `span` form a band; every gate
// acts inside bands, so each band can take all the gates in order before the
// next band is touched, and the matrix is walked once for the group.
template <class Wide>
[[gnu::always_inline]] inline void band_walk(DensityMatrix& rho, std::uint64_t span,
                                             std::span<const PreparedGate> gates) {
    std::array<Broadcasts<Wide>, kMaxBandGates> u;
    for (std::size_t k = 0; k < gates.size(); ++k) u[k] = broadcasts<Wide>(gates[k].u);
    for (std::uint64_t band = 0; band < rho.dim; ++band) {
        if ((band & span) != 0) continue;
        for (std::size_t k = 0; k < gates.size(); ++k) apply_on_band<Wide>(rho, band, span, gates[k], u[k]);
    }
}

// The walk built for each SIMD variant; plain loops without lambdas, which
// would not inherit the target.
[[gnu::target("avx512f")]] void band_walk_avx512(DensityMatrix& rho, std::uint64_t span,
                                                 std::span<const PreparedGate> gates) {
    band_walk<Lanes8>(rho, span, gates);
}
// AVX2 without FMA, so that no multiply and add can be fused.
[[gnu::target("avx2")]] void band_walk_avx2(DensityMatrix& rho, std::uint64_t span,
                                            std::span<const PreparedGate> gates) {
    band_walk<Lanes4>(rho, span, gates);
}
void band_walk_sse2(DensityMatrix& rho, std::uint64_t span, std::span<const PreparedGate> gates) {
    band_walk<Lanes2>(rho, span, gates);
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

}  // namespace

DensityMatrix DensityMatrix::ground_state(std::uint64_t num_qubits) {
    DensityMatrix rho;
    rho.dim = bit(num_qubits);
    rho.entries.assign(rho.dim * rho.dim, Complex{});
    rho.entries[0] = Complex{1.0, 0.0};
    return rho;
}

void dm_apply_1q(DensityMatrix& rho, std::uint64_t q, const Mat2& u) {
    const DmBandGate gate{DmBandGate::Kind::OneQubit, q, q, u};
    dm_apply_band_group(rho, std::span(&gate, 1));
}

void dm_apply_controlled(DensityMatrix& rho, std::uint64_t control, std::uint64_t target, const Mat2& u) {
    const DmBandGate gate{DmBandGate::Kind::Controlled, control, target, u};
    dm_apply_band_group(rho, std::span(&gate, 1));
}

void dm_apply_swap(DensityMatrix& rho, std::uint64_t q0, std::uint64_t q1) {
    const DmBandGate gate{DmBandGate::Kind::Swap, q0, q1, gate_matrix(GateKind::X, {})};
    dm_apply_band_group(rho, std::span(&gate, 1));
}

std::uint64_t dm_band_qubits(std::uint64_t num_qubits) {
    std::uint64_t rows = 1;
    std::uint64_t bits = 0;
    while (bits < num_qubits && (2 * rows) * (std::uint64_t{16} << num_qubits) <= kBandBytes) {
        rows *= 2;
        ++bits;
    }
    return std::max<std::uint64_t>(bits, 2);
}

void dm_apply_band_group(DensityMatrix& rho, std::span<const DmBandGate> gates) {
    for (std::size_t first = 0; first < gates.size(); first += kMaxBandGates) {
        const auto part = gates.subspan(first, std::min(kMaxBandGates, gates.size() - first));
        auto lists = std::make_unique_for_overwrite<IndexList[]>(kListsPerGate * part.size());
        std::array<PreparedGate, kMaxBandGates> prepared;
        std::uint64_t span = 0;
        std::size_t count = 0;
        for (std::size_t k = 0; k < part.size(); ++k) {
            if (prepare(rho.dim, part[k], &lists[kListsPerGate * k], prepared[count])) {
                span |= prepared[count].a | prepared[count].b;
                ++count;
            }
        }
        if (count == 0) continue;
        const std::span<const PreparedGate> ready(prepared.data(), count);
        switch (active_simd_variant()) {
        case SimdVariant::Avx512: band_walk_avx512(rho, span, ready); break;
        case SimdVariant::Avx2: band_walk_avx2(rho, span, ready); break;
        case SimdVariant::Sse2: band_walk_sse2(rho, span, ready); break;
        }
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
