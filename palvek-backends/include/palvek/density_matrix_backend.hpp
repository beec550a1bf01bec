#pragma once

#include "palvek/backend.hpp"
#include "palvek/density_matrix_kernels.hpp"

namespace palvek {

// The density matrix after every operation of the circuit, from |0…0⟩⟨0…0|.
// The circuit's operands must lie below its qubit count.
DensityMatrix evolve_density_matrix(const Circuit& circuit);

// Simulates on the full 2^n × 2^n density matrix, up to 12 qubits, with the
// native gate matrices (CU without its phase γ). Its amplitudes are the square
// roots of the normalised final diagonal, so phases never reach the output.
class DensityMatrixBackend final : public Backend {
public:
    std::string_view name() const override { return "density-matrix"; }

protected:
    std::string_view limit_prefix() const override { return "density-matrix"; }
    std::uint64_t qubit_limit() const override { return kDensityMatrixMaxQubits; }
    BackendOutput simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const override;
};

}  // namespace palvek
