#pragma once

#include "palvek/backend.hpp"

namespace palvek {

// A statevector simulator whose single-qubit matrices carry the quantrs2
// library's conventions, above all RZ with the reversed sign; controlled gates
// reuse their target's matrix, SWAP, CCX and CSWAP exchange amplitudes.
class Quantrs2Backend final : public Backend {
public:
    std::string_view name() const override { return "statevector-quantrs2"; }

protected:
    std::string_view limit_prefix() const override { return "quantrs2"; }
    std::uint64_t qubit_limit() const override { return 22; }
    BackendOutput simulate(const Circuit& circuit, std::uint64_t shots, std::uint64_t seed) const override;
};

}  // namespace palvek
