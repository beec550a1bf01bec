#include "palvek/py/qasm_source.hpp"

#include "palvek/qasm2/lowering.hpp"
#include "palvek/qasm3_frontend.hpp"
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

constexpr std::string_view kInclude = "include";
constexpr std::string_view kStandardGates = "stdgates.inc";

bool is_include_line(std::string_view line) { return strip_leading_white_space(line).starts_with(kInclude); }

// Whether an include line names "stdgates.inc", in either kind of quotes.
bool includes_standard_gates(std::string_view include_line) {
    std::string_view rest = strip_leading_white_space(strip_leading_white_space(include_line).substr(kInclude.size()));
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) return false;
    const char quote = rest.front();
    rest.remove_prefix(1);
    return rest.starts_with(kStandardGates) && rest.substr(kStandardGates.size()).starts_with(quote);
}

}  // namespace

SourceText remove_include_lines(std::string_view source) {
    SourceText result;
    std::string& joined = result.text;
    joined.reserve(source.size());
    bool first = true;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        if (is_include_line(line)) {
            result.removed_standard_gates = result.removed_standard_gates || includes_standard_gates(line);
            continue;
        }
        if (!first) joined += '\n';
        joined += line;
        first = false;
    }
    return result;
}

bool is_openqasm3(std::string_view text) { return strip_leading_white_space(text).starts_with("OPENQASM 3"); }

Result<palvek::Circuit> parse_source(std::string_view source) {
    const SourceText source_text = remove_include_lines(source);
    const std::string& text = source_text.text;
    if (is_openqasm3(text)) {
        return or_value_error(parse_qasm3(text, {.bind_standard_gates = source_text.removed_standard_gates}));
    }
    return or_value_error(parse_qasm2(text, kIncludeDirectory));
}

}  // namespace palvek::py
