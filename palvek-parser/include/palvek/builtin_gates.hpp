#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "palvek/gate_kind.hpp"

namespace palvek {

struct BuiltinGate {
    GateKind kind;
    std::vector<double> params;
};

// Maps a gate identifier of either OpenQASM version, compared case-
// insensitively, to its kind and the parameters the operation carries ("u2"
// gains θ = π/2 in front, "cu3" with θ, φ, λ gains γ = 0 behind). Counts are
// not checked here; validation does that.
std::optional<BuiltinGate> lookup_builtin(std::string_view identifier, std::vector<double> params);

}  // namespace palvek
