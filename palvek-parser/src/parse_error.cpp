/*
 * Renders a parse error for display: each of the four kinds puts its own prefix before the detail,
 * and any other value gives the bare detail.
 */
#include "palvek/parse_error.hpp"

namespace palvek {

std::string ParseError::display() const {
    switch (kind) {
    case Kind::Syntax: return "syntax error: " + detail;
    case Kind::UndeclaredRegister: return "undeclared qubit register: " + detail;
    case Kind::UnknownGate: return "unknown gate: " + detail;
    case Kind::InvalidParam: return "invalid parameter expression: " + detail;
    }
    return detail;
}

}  // namespace palvek
