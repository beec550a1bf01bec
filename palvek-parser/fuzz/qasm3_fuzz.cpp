// libFuzzer entry: any bytes must analyse, and then lower (inlining the
// custom gates) to a circuit or a ParseError, without a crash, a hang or a
// sanitizer report; an accepted circuit then goes through the statistics
// and the convention rewrite.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "circuit_checks.hpp"
#include "palvek/qasm3/analysis.hpp"
#include "palvek/qasm3_frontend.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    palvek::qasm3::AnalyseOptions options;
    options.include_path = "";  // the fuzzer must not depend on the caller's QASM3_PATH
    const auto program = palvek::qasm3::analyze(source, options);
    for (const auto& statement : program.statements) {
        if (const auto* call = std::get_if<palvek::qasm3::GateCall>(&statement.statement)) {
            for (const auto& operand : call->qubits) (void)palvek::qasm3::debug_text(operand);
        }
    }
    // Smaller bounds than the module's keep each run fast; the refusal path
    // is the same.
    const palvek::qasm3::LoweringLimits limits{.max_operations = 100'000,
                                               .max_expansions = 100'000,
                                               .max_qubits = 100'000,
                                               .max_label_bytes = std::uint64_t{1} << 22};
    const auto circuit = palvek::qasm3::lower_program(program, limits);
    if (circuit) {
        palvek::fuzz::check_circuit(*circuit);
    } else {
        palvek::fuzz::require(!circuit.error().display().empty());
    }
    return 0;
}
