#pragma once

#include "palvek/backend.hpp"

namespace palvek {

// A statevector simulator whose matrices carry the roqoqo library's
// conventions: its Hadamard constant, √X as RX(π/2), and dense 4×4 and 8×8
// matrices ordered with the first operand as the most significant local bit.
class RoqoqoBackend final : public Backend {
public:
    std::string_view name() const override { return "statevector-roqoqo"; }

protected:
    std::string_view limit_prefix() const override { return "roqoqo"; }
    std::uint64_t qubit_limit() const override { return 22; }
    BackendOutput simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const override;
};

}  // namespace palvek
