// libFuzzer entry: any byte string must analyse without a crash, a hang or a
// sanitizer report. Built by scripts/fuzz_qasm3.sh.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "palvek/qasm3/analysis.hpp"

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
    return 0;
}
