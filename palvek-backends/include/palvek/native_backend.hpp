#pragma once

#include <span>
#include <vector>

#include "palvek/backend.hpp"
#include "palvek/blocked_runner.hpp"

namespace palvek {

// The exact statevector simulator with the system's reference gate matrices.
class NativeBackend final : public Backend {
public:
    std::string_view name() const override { return "statevector-native"; }

protected:
    std::string_view limit_prefix() const override { return "native"; }
    std::uint64_t qubit_limit() const override { return 22; }
    BackendOutput simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const override;
};

// The all-zero basis state of n qubits: 2^n amplitudes, amplitude 0 equal to 1.
// Throws std::bad_alloc when the state cannot be allocated.
std::vector<Complex> zero_state(std::uint64_t num_qubits);

// Applies every operation of the circuit, in order, with `apply_gate`.
void apply_circuit(std::span<Complex> state, const Circuit& circuit);

// Pushes the kernel op that `apply_gate` would apply for `op` (none for I).
void push_native_gate(BlockedRunner& runner, const Operation& op);

}  // namespace palvek
