/*
 * Checks a circuit before simulating it: first its qubit count against the backend's limit, then
 * its qubit range; the first failure comes back as a BackendError, otherwise `simulate` runs.
 */
#include "palvek/backend.hpp"

namespace palvek {

std::string BackendError::display() const {
    // Only a qubit-limit error gets this prefix; any other kind shows its message as it stands.
    if (kind == Kind::TooManyQubits) return "backend error: " + message;
    return message;
}

std::expected<BackendOutput, BackendError> Backend::run(const Circuit& circuit, std::uint64_t shots,
                                                        std::uint64_t seed) const {
    const std::uint64_t n = circuit.num_qubits();
    // Checked before the range, so an oversized circuit reports the limit.
    if (n > qubit_limit()) {
        return std::unexpected(BackendError{BackendError::Kind::TooManyQubits,
                                            std::string(limit_prefix()) + " backend supports up to " +
                                                std::to_string(qubit_limit()) + " qubits, circuit has " +
                                                std::to_string(n)});
    }
    if (auto in_range = circuit.check_qubit_range(); !in_range) {
        return std::unexpected(BackendError{BackendError::Kind::QubitOutOfRange, in_range.error().text()});
    }
    return simulate(circuit, shots, seed);
}

}  // namespace palvek
