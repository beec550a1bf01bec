#pragma once

// Values of literal tokens as written in the source. Private to the library.

#include <optional>
#include <string>
#include <string_view>

#include "palvek/qasm3/syntax_tree.hpp"
#include "palvek/qasm3/typed_expression.hpp"

namespace palvek::qasm3::detail {

// The value of a binary, octal, decimal or hex integer literal (prefix and
// "_" separators allowed); nothing when it does not fit in 128 bits.
std::optional<unsigned __int128> integer_value(syntax::LiteralKind kind, std::string_view text);

// The shortest plain decimal that reads back as the literal's double ("inf"
// when it overflows); separators allowed in the input.
std::string shortest_float_text(std::string_view text);

// Splits "12.5ns" (or "12.5 ns") into its number and unit; "µs" and "μs" are
// both micro.
struct TimingParts {
    std::string_view number;
    TimeUnit unit;
};
TimingParts split_timing(std::string_view text);

// The number in front of "im" in an imaginary literal ("2 im" and "2\tim"
// give "2").
std::string_view imaginary_number(std::string_view text);

// True for number text with a fraction or exponent, i.e. a float literal.
bool is_float_text(std::string_view number);

// The decimal digits of a 128-bit unsigned value.
std::string to_decimal(unsigned __int128 value);

}  // namespace palvek::qasm3::detail
