#pragma once

#include <string>
#include <string_view>

namespace palvek::py {

// The double-quoted, escaped form in which reprs show a text: quote and
// backslash escaped, \t \r \n \0 for those four characters, \u{hex} for any
// other character that would be invisible or would attach to its neighbour
// (control, format, surrogate, private use, unassigned, line and paragraph
// separators, spaces other than U+0020, Grapheme_Extend), every other
// character as itself. The single quote stays unescaped.
std::string quote_text(std::string_view utf8);

}  // namespace palvek::py
