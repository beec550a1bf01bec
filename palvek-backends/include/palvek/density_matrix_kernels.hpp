#pragma once

#include <cstdint>
#include <optional>
#include <span>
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

// The gate kernels are built for every SIMD variant of the statevector
// kernels (simd_variant.hpp) and run the active one.

// Every qubit argument below must be below the matrix's qubit count.

// ρ → UρU† with U acting on qubit q.
void dm_apply_1q(DensityMatrix& rho, std::uint64_t q, const Mat2& u);

// ρ → CρC†, C applying U to `target` where `control` is 1. A control equal to
// its target leaves ρ unchanged.
void dm_apply_controlled(DensityMatrix& rho, std::uint64_t control, std::uint64_t target, const Mat2& u);

// SWAP as three controlled-X conjugations: (q0 → q1), (q1 → q0), (q0 → q1).
void dm_apply_swap(DensityMatrix& rho, std::uint64_t q0, std::uint64_t q1);

// A gate that the kernels can apply band by band: a one-qubit gate U on q0, a
// controlled gate (U on q1 where q0 is 1), or a SWAP of q0 and q1 (u unused).
struct DmBandGate {
    enum class Kind : std::uint8_t { OneQubit, Controlled, Swap };
    Kind kind;
    std::uint64_t q0;
    std::uint64_t q1;
    Mat2 u;
};

// The most gates one band walk takes; a longer group is walked in parts.
inline constexpr std::size_t kMaxBandGates = 32;
// The bytes of one band, chosen to stay within a core's second-level cache.
inline constexpr std::uint64_t kBandBytes = std::uint64_t{512} << 10;

// How many distinct qubits the gates of one group may touch on a matrix of
// this many qubits: the most whose 2^k rows fit in kBandBytes, at least 2.
std::uint64_t dm_band_qubits(std::uint64_t num_qubits);

// Applies the gates in order, walking the matrix once: the rows that differ
// only in the gates' qubits form a band, and each band takes every gate before
// the next band is touched (callers keep a band within the cache by grouping
// at most dm_band_qubits qubits). Every entry
// gets exactly the arithmetic of applying the gates one at a time, so the
// results are the same bits. The single-gate functions above are groups of one.
void dm_apply_band_group(DensityMatrix& rho, std::span<const DmBandGate> gates);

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
