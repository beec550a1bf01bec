#include "palvek/py/quoted_text.hpp"

#include <charconv>

#include "palvek/unicode.hpp"

namespace palvek::py {
namespace {

bool needs_unicode_escape(char32_t c) {
    using enum unicode::GeneralCategory;
    switch (unicode::general_category(c)) {
    case Cc:
    case Cf:
    case Cs:
    case Co:
    case Cn:
    case Zl:
    case Zp:
        return true;
    case Zs:
        return c != U' ';
    default:
        return unicode::is_grapheme_extend(c);
    }
}

void append_unicode_escape(std::string& out, char32_t c) {
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(c), 16).ptr;
    out += "\\u{";
    out.append(digits, end);
    out += '}';
}

}  // namespace

std::string quote_text(std::string_view utf8) {
    std::string out = "\"";
    while (!utf8.empty()) {
        const auto decoded = unicode::decode_utf8(utf8);
        if (!decoded) {
            // Texts reaching a repr are valid UTF-8; a stray byte still shows
            // as the replacement character rather than breaking the output.
            out += "\uFFFD";
            utf8.remove_prefix(1);
            continue;
        }
        const char32_t c = decoded->code_point;
        switch (c) {
        case U'"': out += "\\\""; break;
        case U'\\': out += "\\\\"; break;
        case U'\t': out += "\\t"; break;
        case U'\r': out += "\\r"; break;
        case U'\n': out += "\\n"; break;
        case U'\0': out += "\\0"; break;
        default:
            if (needs_unicode_escape(c)) {
                append_unicode_escape(out, c);
            } else {
                // Copies the source bytes of the character rather than re-encoding the decoded
                // value.
                out.append(utf8.substr(0, decoded->length));
            }
        }
        utf8.remove_prefix(decoded->length);
    }
    out += '"';
    return out;
}

}  // namespace palvek::py
