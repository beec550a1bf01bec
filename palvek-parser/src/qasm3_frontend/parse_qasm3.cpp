/*
 * Parses OpenQASM 3 source into a Circuit. It uses fixed_version's rewrite of the text when there
 * is one, passes on only the standard-gate binding option, and leaves lowering limits at their
 * defaults.
 */
#include <optional>
#include <string>
#include <string_view>

#include "palvek/qasm3_frontend.hpp"

namespace palvek {

std::expected<Circuit, ParseError> parse_qasm3(std::string_view source, const Qasm3Options& options) {
    const std::optional<std::string> fixed = qasm3::fixed_version(source);
    const std::string_view text = fixed ? std::string_view(*fixed) : source;
    qasm3::AnalyseOptions analyse_options;
    analyse_options.bind_standard_gates = options.bind_standard_gates;
    return qasm3::analyse_and_lower(text, analyse_options);
}

}  // namespace palvek
