#pragma once

#include "palvek/unicode.hpp"

namespace palvek {

// White_Space with the ASCII answer inline: nearly every character of real
// source is ASCII, and the table search is the slow path.
inline bool is_white_space_fast(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
    return unicode::is_white_space(c);
}

}  // namespace palvek
