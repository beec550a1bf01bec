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

// Whether a statement is an include of "stdgates.inc", in either kind of
// quotes.
bool is_standard_gates_include(std::string_view statement) {
    if (!statement.starts_with(kInclude)) return false;
    std::string_view rest = strip_leading_white_space(statement.substr(kInclude.size()));
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) return false;
    const char quote = rest.front();
    rest.remove_prefix(1);
    return rest.starts_with(kStandardGates) && rest.substr(kStandardGates.size()).starts_with(quote);
}

constexpr std::size_t kLineEnds = std::string_view::npos;

// Where the code of a line continues after White_Space and block comments;
// kLineEnds at a "//" comment, a block comment left open, or the line's end.
std::size_t next_code(std::string_view line, std::size_t at) {
    while (true) {
        at = line.size() - strip_leading_white_space(line.substr(at)).size();
        if (at == line.size() || line.substr(at).starts_with("//")) return kLineEnds;
        if (!line.substr(at).starts_with("/*")) return at;
        const std::size_t close = line.find("*/", at + 2);
        if (close == std::string_view::npos) return kLineEnds;
        at = close + 2;
    }
}

// Just past the ";" that ends the statement starting at `at`, passing over
// quoted names and block comments; kLineEnds when the line ends first.
std::size_t statement_end(std::string_view line, std::size_t at) {
    while (at < line.size()) {
        const char c = line[at];
        if (c == ';') return at + 1;
        if (c == '"' || c == '\'') {
            const std::size_t close = line.find(c, at + 1);
            if (close == std::string_view::npos) return kLineEnds;
            at = close + 1;
        } else if (line.substr(at).starts_with("//")) {
            return kLineEnds;
        } else if (line.substr(at).starts_with("/*")) {
            const std::size_t close = line.find("*/", at + 2);
            if (close == std::string_view::npos) return kLineEnds;
            at = close + 2;
        } else {
            ++at;
        }
    }
    return kLineEnds;
}

// Whether any include statement on a removed line names "stdgates.inc"; a
// line may hold several statements, as in include "qelib1.inc"; include
// "stdgates.inc";
bool includes_standard_gates(std::string_view include_line) {
    for (std::size_t at = next_code(include_line, 0); at != kLineEnds;) {
        if (is_standard_gates_include(include_line.substr(at))) return true;
        const std::size_t end = statement_end(include_line, at);
        at = end == kLineEnds ? kLineEnds : next_code(include_line, end);
    }
    return false;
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
