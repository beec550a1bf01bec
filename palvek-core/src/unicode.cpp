/*
 * Answers Unicode property and general-category queries by binary search over sorted, disjoint
 * code point ranges, and decodes one UTF-8 scalar value from the front of a byte string. Each is_*
 * predicate tests membership in its own range list. general_category finds the range that carries
 * a category and falls back to Cn. decode_utf8 reads only as many bytes as the lead byte announces
 * and returns that length, so a caller can step through text.
 */
#include "palvek/unicode.hpp"

#include <algorithm>
#include <span>

namespace palvek::unicode {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

struct CategoryRange {
    char32_t first;
    char32_t last;
    GeneralCategory category;
};

#include "unicode_tables.inc"

// The ranges are sorted and disjoint: find the first range ending at or after c.
template <typename R>
const R* find_range(std::span<const R> ranges, char32_t c) {
    // Ranges are ordered by their last code point, so this lands on the first range not ending
    // below c; with [10,20] and [30,40], c = 25 lands on [30,40].
    auto it = std::lower_bound(ranges.begin(), ranges.end(), c,
                               [](const R& range, char32_t value) { return range.last < value; });
    // That range may still start past c, as in the 25 example, which means c falls in a gap
    // between ranges.
    if (it == ranges.end() || it->first > c) return nullptr;
    return &*it;
}

bool in(std::span<const Range> ranges, char32_t c) { return find_range(ranges, c) != nullptr; }

}  // namespace

bool is_white_space(char32_t c) { return in(kWhiteSpace, c); }
bool is_alphabetic(char32_t c) { return in(kAlphabetic, c); }
bool is_numeric(char32_t c) { return in(kNumeric, c); }
bool is_xid_start(char32_t c) { return in(kXidStart, c); }
bool is_xid_continue(char32_t c) { return in(kXidContinue, c); }
bool is_grapheme_extend(char32_t c) { return in(kGraphemeExtend, c); }

GeneralCategory general_category(char32_t c) {
    const CategoryRange* range = find_range(std::span<const CategoryRange>(kCategories), c);
    // A code point in no listed range counts as unassigned.
    return range != nullptr ? range->category : GeneralCategory::Cn;
}

std::optional<Decoded> decode_utf8(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return Decoded{lead, 1};
    std::size_t length;
    char32_t value;
    char32_t minimum;
    // The lead byte's high bits give the length and its low bits are the value's top bits; a
    // continuation byte or 0xF8 and above falls through to rejection.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut short by the end of the input is refused rather than read past the view.
    if (text.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        // Each continuation adds six bits, so two bytes hold 5 + 6 = 11 bits; a two-byte result
        // below the minimum 0x80 would have fitted in one byte and is refused as overlong.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not scalar values.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return Decoded{value, length};
}

}  // namespace palvek::unicode
