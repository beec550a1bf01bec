#include "palvek/builtin_gates.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace palvek {
namespace {

// Sorted by name, so that the names of one first letter stand together.
constexpr std::array<std::pair<std::string_view, GateKind>, 39> kNames = {{
    {"ccnot", GateKind::CCX}, {"ccx", GateKind::CCX}, {"ch", GateKind::CH},
    {"cnot", GateKind::CX}, {"cp", GateKind::CP}, {"cphase", GateKind::CP},
    {"crx", GateKind::CRX}, {"cry", GateKind::CRY}, {"crz", GateKind::CRZ},
    {"cswap", GateKind::CSWAP}, {"csx", GateKind::CSX}, {"cu", GateKind::CU},
    {"cu3", GateKind::CU}, {"cx", GateKind::CX}, {"cy", GateKind::CY},
    {"cz", GateKind::CZ}, {"fredkin", GateKind::CSWAP}, {"h", GateKind::H},
    {"i", GateKind::I}, {"id", GateKind::I}, {"p", GateKind::P},
    {"phase", GateKind::P}, {"rx", GateKind::RX}, {"ry", GateKind::RY},
    {"rz", GateKind::RZ}, {"s", GateKind::S}, {"sdg", GateKind::Sdg},
    {"swap", GateKind::SWAP}, {"sx", GateKind::SX}, {"sxdg", GateKind::SXdg},
    {"t", GateKind::T}, {"tdg", GateKind::Tdg}, {"toffoli", GateKind::CCX},
    {"u", GateKind::U}, {"u1", GateKind::P}, {"u3", GateKind::U},
    {"x", GateKind::X}, {"y", GateKind::Y}, {"z", GateKind::Z},
}};
static_assert(std::ranges::is_sorted(kNames, {}, [](const auto& entry) { return entry.first; }));

// For each first byte, the range of kNames whose names begin with it.
constexpr auto kFirstLetterRanges = [] {
    std::array<std::pair<std::size_t, std::size_t>, 256> ranges{};
    for (std::size_t i = kNames.size(); i-- > 0;) {
        auto& range = ranges[static_cast<unsigned char>(kNames[i].first[0])];
        if (range.second == 0) range.second = i + 1;
        range.first = i;
    }
    return ranges;
}();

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
    if (name.empty()) return std::nullopt;
    // Only the names with the same first letter are compared, length first:
    // the library comparison would cost a call each.
    const auto [first, last] = kFirstLetterRanges[static_cast<unsigned char>(name[0])];
    for (std::size_t i = first; i < last; ++i) {
        const std::string_view known = kNames[i].first;
        if (known.size() == name.size() && std::equal(known.begin(), known.end(), name.begin())) {
            return BuiltinGate{kNames[i].second, std::move(params)};
        }
    }
    return std::nullopt;
}

}  // namespace palvek
