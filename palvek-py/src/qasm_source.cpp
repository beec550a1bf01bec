#include "palvek/py/qasm_source.hpp"

#include "palvek/qasm2.hpp"
#include "palvek/unicode.hpp"

namespace palvek::py {
namespace {

// Where an OpenQASM 2 include statement that survives the line removal finds
// its file: the process's current directory.
constexpr std::string_view kIncludeDirectory = ".";

std::string_view strip_leading_white_space(std::string_view text) {
    while (!text.empty()) {
        const auto decoded = unicode::decode_utf8(text);
        if (!decoded || !unicode::is_white_space(decoded->code_point)) break;
        text.remove_prefix(decoded->length);
    }
    return text;
}

bool is_include_line(std::string_view line) { return strip_leading_white_space(line).starts_with("include"); }

// Until the OpenQASM 3 front end exists, text sent to it is refused.
std::expected<palvek::Circuit, ParseError> parse_openqasm3(std::string_view) {
    return std::unexpected(ParseError::syntax("OpenQASM 3 support is not built yet"));
}

}  // namespace

std::string remove_include_lines(std::string_view source) {
    std::string joined;
    joined.reserve(source.size());
    bool first = true;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (is_include_line(line)) continue;
        if (!first) joined += '\n';
        joined += line;
        first = false;
    }
    return joined;
}

bool is_openqasm3(std::string_view text) { return strip_leading_white_space(text).starts_with("OPENQASM 3"); }

Result<palvek::Circuit> parse_source(std::string_view source) {
    const std::string text = remove_include_lines(source);
    if (is_openqasm3(text)) return or_value_error(parse_openqasm3(text));
    return or_value_error(parse_qasm2(text, kIncludeDirectory));
}

}  // namespace palvek::py
