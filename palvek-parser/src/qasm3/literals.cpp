#include "literals.hpp"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "palvek/decimal_text.hpp"

namespace palvek::qasm3::detail {

std::optional<unsigned __int128> integer_value(syntax::LiteralKind kind, std::string_view text) {
    unsigned base = 10;
    switch (kind) {
        case syntax::LiteralKind::BinaryInt: base = 2; text.remove_prefix(2); break;
        case syntax::LiteralKind::OctalInt: base = 8; text.remove_prefix(2); break;
        case syntax::LiteralKind::HexInt: base = 16; text.remove_prefix(2); break;
        default: break;
    }
    unsigned __int128 value = 0;
    for (const char c : text) {
        if (c == '_') continue;
        unsigned digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        if (__builtin_mul_overflow(value, base, &value) || __builtin_add_overflow(value, digit, &value)) {
            return std::nullopt;
        }
    }
    return value;
}

namespace {

// Reads a decimal double, correctly rounded, independent of the process's
// locale (the host application may have changed LC_NUMERIC). from_chars
// leaves overflow and underflow to strtod_l, which gives inf or the nearest
// subnormal or zero.
double read_double(std::string_view digits) {
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc() && result.ptr == digits.data() + digits.size()) return value;
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(std::string(digits).c_str(), nullptr, c_locale);
}

// The number of a timing or imaginary literal, without the blanks and tabs
// that may separate it from its suffix.
std::string_view without_trailing_blanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string shortest_float_text(std::string_view text) {
    // Separators are rare; the text is copied only to drop them.
    std::string without_separators;
    if (text.find('_') != std::string_view::npos) {
        without_separators.reserve(text.size());
        for (const char c : text) {
            if (c != '_') without_separators.push_back(c);
        }
        text = without_separators;
    }
    return shortest_decimal_text(read_double(text));
}

TimingParts split_timing(std::string_view text) {
    struct Unit {
        std::string_view suffix;
        TimeUnit unit;
    };
    for (const Unit& u : {Unit{"dt", TimeUnit::Dt}, Unit{"ns", TimeUnit::Ns}, Unit{"us", TimeUnit::Us},
                          Unit{"\xC2\xB5s", TimeUnit::Us}, Unit{"\xCE\xBCs", TimeUnit::Us},
                          Unit{"ms", TimeUnit::Ms}, Unit{"s", TimeUnit::S}}) {
        if (text.ends_with(u.suffix)) return {without_trailing_blanks(text.substr(0, text.size() - u.suffix.size())), u.unit};
    }
    return {text, TimeUnit::S};
}

std::string_view imaginary_number(std::string_view text) {
    text.remove_suffix(2);  // "im"
    return without_trailing_blanks(text);
}

bool is_float_text(std::string_view number) { return number.find_first_of(".eE") != std::string_view::npos; }

std::string to_decimal(unsigned __int128 value) {
    if (value == 0) return "0";
    std::string digits;
    while (value != 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    }
    return digits;
}

}  // namespace palvek::qasm3::detail
