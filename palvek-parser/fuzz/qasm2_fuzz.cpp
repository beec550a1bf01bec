// libFuzzer entry: any bytes must end in a circuit or a ParseError, without a
// crash, a sanitizer report, a hang or a runaway allocation; an accepted
// circuit, inlined and lowered, then goes through the statistics and the
// convention rewrite.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "circuit_checks.hpp"
#include "palvek/qasm2/lowering.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    // Smaller bounds than the module's keep each run fast; the refusal path
    // is the same.
    const palvek::qasm2::InlineLimits limits{
        .max_operations = 100'000, .max_expansions = 100'000, .max_binding_steps = 10'000'000};
    const auto circuit = palvek::qasm2::parse_qasm2(source, ".", limits);
    if (circuit) {
        palvek::fuzz::check_circuit(*circuit);
    } else {
        palvek::fuzz::require(!circuit.error().display().empty());
    }
    return 0;
}
