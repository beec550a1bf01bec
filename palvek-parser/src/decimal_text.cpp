/*
 * Reads decimal literals into doubles and writes doubles back as short plain decimal text.
 * parse_decimal_literal takes an optional sign and accepts INF, INFINITY and NAN in any ASCII
 * case. It checks the digit form itself with is_unsigned_decimal and only then hands the text to
 * from_chars, using leading_decimal_exponent to turn an out-of-range result into infinity or zero.
 * shortest_decimal_text goes the other way: it takes the scientific form from to_chars and spells
 * its digits without an exponent through positional.
 */
#include "palvek/decimal_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace palvek {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only lowercase ASCII letters of text are raised, so upper must already be all uppercase for a
// match.
bool equals_ignoring_ascii_case(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

// The length of the digit run that starts at pos; 0 when pos is at or past the end.
std::size_t count_digits(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && is_digit(text[end])) ++end;
    return end - pos;
}

// Checks the mantissa-and-exponent form of an unsigned literal.
bool is_unsigned_decimal(std::string_view text) {
    std::size_t pos = 0;
    const std::size_t integer_digits = count_digits(text, pos);
    pos += integer_digits;
    std::size_t fraction_digits = 0;
    if (pos < text.size() && text[pos] == '.') {
        fraction_digits = count_digits(text, pos + 1);
        pos += 1 + fraction_digits;
    }
    // An empty text or a lone point has no digits and is refused, while "5." and ".5" both pass.
    if (integer_digits + fraction_digits == 0) return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        const std::size_t exponent_digits = count_digits(text, pos);
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
        if (exponent_digits == 0) return false;
        pos += exponent_digits;
    }
    return pos == text.size();
}

// The decimal exponent of the leading significant digit, saturated; only its
// sign matters, to tell an overflow from an underflow.
long long leading_decimal_exponent(std::string_view text) {
    const std::size_t exponent_mark = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, exponent_mark);
    long long exponent = 0;
    if (exponent_mark != std::string_view::npos) {
        std::string_view digits = text.substr(exponent_mark + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
        // Saturating at 2^40 keeps exponent plus position far from overflow, however many exponent
        // digits are written.
        constexpr long long kSaturation = 1LL << 40;
        for (char c : digits) {
            exponent = exponent * 10 + (c - '0');
            if (exponent > kSaturation) {
                exponent = kSaturation;
                break;
            }
        }
        if (negative) exponent = -exponent;
    }
    // Without a point, the point sits after the last mantissa digit. For "0.00123e5": point 1,
    // first significant digit at 4, position -(4-1) = -3, result 2. For "123e-1": position 3-0-1 =
    // 2, result 1.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first_significant = mantissa.find_first_of("123456789");
    // An all-zero mantissa has no leading digit, so the written exponent alone is returned.
    if (first_significant == std::string_view::npos) return exponent;
    const long long position = first_significant < point ? static_cast<long long>(point - first_significant) - 1
                                                          : -static_cast<long long>(first_significant - point);
    return exponent + position;
}

// Significant digits d1 d2 ... times 10^exponent (the first digit standing
// for 10^exponent) written without an exponent: zeros fill up to the point
// or after it.
std::string positional(std::string_view digits, int exponent) {
    // For example, positional("12", -3) gives "0.0012", positional("12", 3) gives "1200", and
    // positional("123", 0) gives "1.23".
    if (exponent < 0) return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + std::string(digits);
    const std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integer_digits) return std::string(digits) + std::string(integer_digits - digits.size(), '0');
    return std::string(digits.substr(0, integer_digits)) + "." + std::string(digits.substr(integer_digits));
}

}  // namespace

std::optional<double> parse_decimal_literal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // These words are checked before the digit form, which would refuse them; the sign taken off
    // above still applies, so "-inf" gives negative infinity.
    if (equals_ignoring_ascii_case(text, "INF") || equals_ignoring_ascii_case(text, "INFINITY")) {
        return negative ? -kInfinity : kInfinity;
    }
    if (equals_ignoring_ascii_case(text, "NAN")) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return negative ? -nan : nan;
    }
    if (!is_unsigned_decimal(text)) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports out of range for overflow and underflow alike; the sign of the leading
    // exponent tells the two apart, so "1e999" becomes infinity and "1e-999" becomes zero.
    if (error == std::errc::result_out_of_range) {
        value = leading_decimal_exponent(text) > 0 ? kInfinity : 0.0;
    } else if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // The sign is applied after reading, so "-0" yields negative zero.
    return negative ? -value : value;
}

std::string shortest_decimal_text(double value) {
    // NaN and the infinities are written as words that parse_decimal_literal reads back in any
    // case.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The shortest digits come from the scientific form: the fixed form of a
    // large whole number is no longer when written exactly, so to_chars keeps
    // its binary expansion there (2^60 as 1152921504606846976).
    std::array<char, 32> scientific;
    const auto [end, error] =
        std::to_chars(scientific.data(), scientific.data() + scientific.size(), value, std::chars_format::scientific);
    if (error != std::errc{}) return {};
    const std::string_view form(scientific.data(), static_cast<std::size_t>(end - scientific.data()));
    const std::size_t exponent_mark = form.find('e');
    int exponent = 0;
    // Parsing starts past the 'e' and, if present, its '+', which integer from_chars does not
    // accept; a '-' is read as part of the number.
    std::from_chars(form.data() + exponent_mark + (form[exponent_mark + 1] == '+' ? 2 : 1), form.data() + form.size(),
                    exponent);
    std::string text;
    std::string digits;
    // Keeps the mantissa digits without the point and moves a sign to the front. For -1.25e-2 this
    // gives digits "125" and exponent -2, so the result is "-0.0125".
    for (const char c : form.substr(0, exponent_mark)) {
        if (c == '-') text += c;
        else if (c != '.') digits += c;
    }
    return text + positional(digits, exponent);
}

}  // namespace palvek
