#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace palvek {

// The 29 gate kinds, numbered as stored in one byte.
enum class GateKind : std::uint8_t {
    I, X, Y, Z, H, S, Sdg, T, Tdg, SX, SXdg, RX, RY, RZ, P, U,
    CX, CY, CZ, CH, CSX, CRX, CRY, CRZ, CP, CU, SWAP, CCX, CSWAP,
};

inline constexpr std::size_t kGateKindCount = 29;

// Operand count of each kind, indexed by the kind's value.
inline constexpr std::array<std::uint8_t, kGateKindCount> kGateQubitCounts = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3,
};

// Parameter count of each kind, indexed by the kind's value.
inline constexpr std::array<std::uint8_t, kGateKindCount> kGateParamCounts = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 3,
    0, 0, 0, 0, 0, 1, 1, 1, 1, 4, 0, 0, 0,
};

constexpr std::size_t index_of(GateKind kind) { return static_cast<std::size_t>(kind); }
constexpr std::size_t qubit_count(GateKind kind) { return kGateQubitCounts[index_of(kind)]; }
constexpr std::size_t param_count(GateKind kind) { return kGateParamCounts[index_of(kind)]; }

// The kind's enumerator name, as "CX" or "Sdg".
std::string_view gate_kind_name(GateKind kind);

}  // namespace palvek
