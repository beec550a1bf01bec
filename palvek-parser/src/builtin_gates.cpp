#include "palvek/builtin_gates.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace palvek {
namespace {

constexpr std::array<std::pair<std::string_view, GateKind>, 39> kNames = {{
    {"i", GateKind::I},        {"id", GateKind::I},         {"x", GateKind::X},
    {"y", GateKind::Y},        {"z", GateKind::Z},          {"h", GateKind::H},
    {"s", GateKind::S},        {"sdg", GateKind::Sdg},      {"t", GateKind::T},
    {"tdg", GateKind::Tdg},    {"sx", GateKind::SX},        {"sxdg", GateKind::SXdg},
    {"rx", GateKind::RX},      {"ry", GateKind::RY},        {"rz", GateKind::RZ},
    {"p", GateKind::P},        {"u1", GateKind::P},         {"phase", GateKind::P},
    {"u", GateKind::U},        {"u3", GateKind::U},         {"cx", GateKind::CX},
    {"cnot", GateKind::CX},    {"cy", GateKind::CY},        {"cz", GateKind::CZ},
    {"ch", GateKind::CH},      {"csx", GateKind::CSX},      {"crx", GateKind::CRX},
    {"cry", GateKind::CRY},    {"crz", GateKind::CRZ},      {"cp", GateKind::CP},
    {"cphase", GateKind::CP},  {"cu", GateKind::CU},        {"cu3", GateKind::CU},
    {"swap", GateKind::SWAP},  {"ccx", GateKind::CCX},      {"ccnot", GateKind::CCX},
    {"toffoli", GateKind::CCX}, {"cswap", GateKind::CSWAP}, {"fredkin", GateKind::CSWAP},
}};

// π/2, bits 0x3FF921FB54442D18.
constexpr double kHalfPi = 1.5707963267948966;

// The longest built-in name, "toffoli" and "fredkin".
constexpr std::size_t kLongestName = 7;

// Every built-in name is ASCII without a "k", so ASCII lower-casing decides
// exactly as full Unicode lower-casing would: the one non-ASCII character with
// an ASCII lower case is the Kelvin sign, which lowers to "k". Lowers into
// `buffer`, which holds at least kLongestName characters.
std::string_view ascii_lower(std::string_view text, char* buffer) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        buffer[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return {buffer, text.size()};
}

// Equal lengths assumed. A loop: names are a few characters long, and the
// library comparison costs a call.
bool same_characters(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<BuiltinGate> lookup_builtin(std::string_view identifier, std::vector<double> params) {
    // A longer identifier is no built-in name in any letter case.
    if (identifier.size() > kLongestName) return std::nullopt;
    char buffer[kLongestName];
    const std::string_view name = ascii_lower(identifier, buffer);
    if (name == "u2") {
        params.insert(params.begin(), kHalfPi);
        return BuiltinGate{GateKind::U, std::move(params)};
    }
    // "cu3" is qelib1's controlled U3 of θ, φ, λ: with exactly those three the
    // global phase γ of CU is 0.
    if (name == "cu3" && params.size() == 3) params.push_back(0.0);
    for (const auto& [known, kind] : kNames) {
        // The first letters settle most comparisons without a call to memcmp.
        if (known.size() == name.size() && known[0] == name[0] && same_characters(known, name)) {
            return BuiltinGate{kind, std::move(params)};
        }
    }
    return std::nullopt;
}

}  // namespace palvek
