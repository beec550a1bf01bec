#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Unicode character properties (Unicode 15.0), answered from compact range
// tables generated from ICU by scripts/gen_unicode_tables.cpp, so the module
// needs no ICU at build or run time.
namespace palvek::unicode {

bool is_white_space(char32_t c);      // White_Space property (25 code points)
bool is_alphabetic(char32_t c);       // Alphabetic property
bool is_numeric(char32_t c);          // general category Nd, Nl or No
bool is_xid_start(char32_t c);        // XID_Start
bool is_xid_continue(char32_t c);     // XID_Continue
bool is_grapheme_extend(char32_t c);  // Grapheme_Extend

enum class GeneralCategory : std::uint8_t {
    Lu, Ll, Lt, Lm, Lo, Mn, Mc, Me, Nd, Nl, No, Pc, Pd, Ps, Pe, Pi, Pf, Po,
    Sm, Sc, Sk, So, Zs, Zl, Zp, Cc, Cf, Cs, Co, Cn,
};
GeneralCategory general_category(char32_t c);

// Decodes one UTF-8 scalar value at the front of `text`; returns the code
// point and its byte length, or nothing for malformed input.
struct Decoded {
    char32_t code_point;
    std::size_t length;
};
std::optional<Decoded> decode_utf8(std::string_view text);

}  // namespace palvek::unicode
