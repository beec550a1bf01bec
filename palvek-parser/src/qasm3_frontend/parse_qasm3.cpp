#include <string>

#include "palvek/qasm3_frontend.hpp"

namespace palvek {

std::expected<Circuit, ParseError> parse_qasm3(std::string_view source, const Qasm3Options& options) {
    const std::string text = qasm3::fix_version(source);
    qasm3::AnalyseOptions analyse_options;
    analyse_options.bind_standard_gates = options.bind_standard_gates;
    return qasm3::analyse_and_lower(text, analyse_options);
}

}  // namespace palvek
