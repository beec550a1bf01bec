#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "palvek/convention_checker.hpp"

namespace palvek {

std::string format_fixed(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // libstdc++ formats a fixed precision from the exact binary value, rounding
    // ties to even, and writes the sign of a negative zero. The widest finite
    // double has 309 integer digits.
    std::string text(320 + static_cast<std::size_t>(digits), '\0');
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, digits);
    if (error != std::errc{}) throw std::logic_error("format_fixed: buffer too small");
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

std::string format_complex(Complex value, int digits) {
    std::string text;
    if (value.re < 0) text += '-';
    text += format_fixed(value.re < 0 ? -value.re : value.re, digits);
    text += value.im < 0 ? '-' : '+';
    text += format_fixed(value.im < 0 ? -value.im : value.im, digits);
    text += 'i';
    return text;
}

}  // namespace palvek
