#include <string>

#include "palvek/qasm3_frontend.hpp"

namespace palvek {

std::expected<Circuit, ParseError> parse_qasm3(std::string_view source, const Qasm3Options& options) {
    const std::string text = qasm3::fix_version(source);
    qasm3::AnalyseOptions analyse_options;
    analyse_options.bind_standard_gates = options.bind_standard_gates;
    const qasm3::AnalysedProgram program = qasm3::analyze(text, analyse_options);
    return qasm3::lower_program(program);
}

}  // namespace palvek
