#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>

#include "palvek/builtin_gates.hpp"
#include "palvek/circuit.hpp"
#include "palvek/parse_error.hpp"

namespace palvek {

// The failure both front ends report when inlining would pass their
// operation limit.
std::unexpected<ParseError> too_many_operations(std::uint64_t max_operations);

// Appends a built-in gate as the source wrote it, tagged with the front end
// that read it, unless the circuit already holds `max_operations`.
std::expected<void, ParseError> push_builtin(Circuit& circuit, std::uint64_t max_operations,
                                             std::string_view source_tag, std::string_view name,
                                             std::span<const std::uint64_t> qubits, BuiltinGate gate);

}  // namespace palvek
