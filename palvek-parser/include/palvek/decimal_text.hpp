#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace palvek {

// Reads a decimal number literal: an optional sign, then either INF, INFINITY
// or NAN in any case, or a mantissa (digits, digits with a point, digits with
// a point and digits, or a point and digits) with an optional exponent (e or
// E, an optional sign, digits). Nothing else belongs to a literal. The value
// is the nearest double, ties to even; a magnitude beyond the double range
// gives an infinity and one below it a zero, each with the literal's sign.
std::optional<double> parse_decimal_literal(std::string_view text);

// The fewest significant digits that read back as the same double, written
// positionally (never in exponent form), zeros filling up to the point: 1.0 is
// "1", 1e21 is "1" and 21 zeros, 2^60 is "1152921504606847000", -0.0 is "-0";
// infinities are "inf" and "-inf", every NaN is "NaN".
std::string shortest_decimal_text(double value);

}  // namespace palvek
