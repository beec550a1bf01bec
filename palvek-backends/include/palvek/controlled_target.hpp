#pragma once

#include "palvek/gate_kind.hpp"

namespace palvek {

// The single-qubit kind that a controlled kind (CX to CU) applies to its
// target: CX → X, …, CP → P, CU → U. Other kinds give I.
constexpr GateKind controlled_target_kind(GateKind controlled) {
    switch (controlled) {
    case GateKind::CX: return GateKind::X;
    case GateKind::CY: return GateKind::Y;
    case GateKind::CZ: return GateKind::Z;
    case GateKind::CH: return GateKind::H;
    case GateKind::CSX: return GateKind::SX;
    case GateKind::CRX: return GateKind::RX;
    case GateKind::CRY: return GateKind::RY;
    case GateKind::CRZ: return GateKind::RZ;
    case GateKind::CP: return GateKind::P;
    case GateKind::CU: return GateKind::U;
    default: return GateKind::I;
    }
}

}  // namespace palvek
