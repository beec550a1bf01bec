/*
 * Maps each GateKind to its display name through a constant table.
 */
#include "palvek/gate_kind.hpp"

namespace palvek {

std::string_view gate_kind_name(GateKind kind) {
    static constexpr std::array<std::string_view, kGateKindCount> names = {
        "I",  "X",  "Y",   "Z",   "H",   "S",  "Sdg",  "T",   "Tdg",   "SX",
        "SXdg", "RX", "RY", "RZ", "P",   "U",  "CX",   "CY",  "CZ",    "CH",
        "CSX", "CRX", "CRY", "CRZ", "CP", "CU", "SWAP", "CCX", "CSWAP",
    };
    // The table's order must match the position index_of gives each kind.
    return names[index_of(kind)];
}

}  // namespace palvek
