#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "palvek/backend.hpp"
#include "palvek/statevector.hpp"

namespace palvek {

// The largest density matrix simulated: 2^12 × 2^12 entries, 256 MiB.
inline constexpr std::uint64_t kDensityMatrixMaxQubits = 12;

// A dim × dim density matrix, row-major: entry (r, c) is element r·dim + c.
// Qubit q is bit q of both the row and the column index.
struct DensityMatrix {
    std::uint64_t dim = 1;
    std::vector<Complex> entries;

    // The pure state |0…0⟩⟨0…0| of n qubits.
    static DensityMatrix ground_state(std::uint64_t num_qubits);

    Complex* row(std::uint64_t r) { return entries.data() + r * dim; }
    const Complex* row(std::uint64_t r) const { return entries.data() + r * dim; }
    Complex& at(std::uint64_t r, std::uint64_t c) { return entries[r * dim + c]; }
    const Complex& at(std::uint64_t r, std::uint64_t c) const { return entries[r * dim + c]; }
};

// The lane widths the gate kernels are built for, side by side in one module:
// SSE2 on every x86-64 processor, AVX and AVX-512F where the processor has
// them. Every width forms the same products and sums lane by lane and none
// fuses a multiply into an add, so all give the same bits.
enum class DmLanes : std::uint8_t { Sse2, Avx, Avx512 };

// The widths this processor runs, narrowest first.
std::vector<DmLanes> supported_dm_lanes();
// The forced width, else the widest supported.
DmLanes active_dm_lanes();
// Forces a width for the whole process (tests run every kernel at every
// width); nullopt, or a width the processor lacks, returns to the default.
// Not for concurrent use.
void force_dm_lanes(std::optional<DmLanes> lanes);

// Every qubit argument below must be below the matrix's qubit count.

// ρ → UρU† with U acting on qubit q.
void dm_apply_1q(DensityMatrix& rho, std::uint64_t q, const Mat2& u);

// ρ → CρC†, C applying U to `target` where `control` is 1. A control equal to
// its target leaves ρ unchanged.
void dm_apply_controlled(DensityMatrix& rho, std::uint64_t control, std::uint64_t target, const Mat2& u);

// SWAP as three controlled-X passes: (q0 → q1), (q1 → q0), (q0 → q1).
void dm_apply_swap(DensityMatrix& rho, std::uint64_t q0, std::uint64_t q1);

// The basis permutations π of CCX (flip `target` where both controls are 1 and
// it is 0, and back) and CSWAP (where `control` is 1, exchange the indices with
// bits (a, b) = (0, 1) and (1, 0)): entry (r, c) becomes the old entry
// (π(r), π(c)). π pairs exactly the amplitudes the native backend exchanges, so
// with a repeated qubit π stays a permutation and the trace is kept.
void dm_apply_ccx(DensityMatrix& rho, std::uint64_t control0, std::uint64_t control1, std::uint64_t target);
void dm_apply_cswap(DensityMatrix& rho, std::uint64_t control, std::uint64_t a, std::uint64_t b);

// Re ρ(i, i) where it is above 0, else 0 (negative values, zeros of either sign
// and NaN all read as 0).
std::vector<double> dm_probabilities(const DensityMatrix& rho);

// Divides each probability by their sum (added in index order) and returns the
// real square roots as amplitudes with +0 imaginary parts.
std::vector<Complex> sqrt_statevector(std::vector<double> probabilities);

}  // namespace palvek
