#include <optional>
#include <string>
#include <string_view>

#include "palvek/qasm3_frontend.hpp"
#include "palvek/unicode.hpp"

namespace palvek::qasm3 {
namespace {

constexpr std::string_view kHeader = "OPENQASM ";

// Length in bytes of the White_Space code points at the front of `text`.
std::size_t leading_white_space(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto decoded = unicode::decode_utf8(text.substr(at));
        if (!decoded || !unicode::is_white_space(decoded->code_point)) break;
        at += decoded->length;
    }
    return at;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The digits of a version written as digits alone with whitespace around
// them, or an empty view when the version is anything else.
std::string_view bare_digits(std::string_view version) {
    version.remove_prefix(leading_white_space(version));
    std::size_t digits = 0;
    while (digits < version.size() && is_ascii_digit(version[digits])) ++digits;
    if (leading_white_space(version.substr(digits)) != version.size() - digits) return {};
    return version.substr(0, digits);
}

}  // namespace

std::optional<std::string> fixed_version(std::string_view source) {
    const std::size_t header = leading_white_space(source);
    if (!source.substr(header).starts_with(kHeader)) return std::nullopt;
    const std::size_t rest = header + kHeader.size();
    const std::size_t semicolon = source.find(';', rest);
    if (semicolon == std::string_view::npos) return std::nullopt;
    const std::string_view digits = bare_digits(source.substr(rest, semicolon - rest));
    if (digits.empty()) return std::nullopt;
    std::string fixed;
    fixed.reserve(source.size() + 2);
    fixed.append(source.substr(0, rest)).append(digits).append(".0").append(source.substr(semicolon));
    return fixed;
}

std::string fix_version(std::string_view source) {
    auto fixed = fixed_version(source);
    return fixed ? std::move(*fixed) : std::string(source);
}

}  // namespace palvek::qasm3
