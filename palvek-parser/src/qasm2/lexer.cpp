/*
 * Splits OpenQASM 2 source into tokens, decoding UTF-8 only where a non-ASCII byte appears.
 * next_general skips ASCII and Unicode white space and hands each token start to next_token, which
 * picks a number, word, punctuation or illegal token. number and word scan ASCII runs byte by byte
 * and switch to decoding through run_while at the first other byte. A malformed number or a lone
 * '=' sets the fault state, which ends the stream. tokenize collects the tokens and turns a fault
 * or an empty stream into a source error.
 */
#include "palvek/qasm2/lexer.hpp"

#include <array>
#include <charconv>
#include <utility>

#include "palvek/decimal_text.hpp"
#include "palvek/unicode.hpp"
#include "../white_space.hpp"

namespace palvek::qasm2 {
namespace {

constexpr std::array<std::pair<std::string_view, TokenKind>, 17> kKeywords = {{
    {"OPENQASM", TokenKind::OpenQasm}, {"qreg", TokenKind::Qreg},       {"creg", TokenKind::Creg},
    {"gate", TokenKind::Gate},         {"opaque", TokenKind::Opaque},   {"barrier", TokenKind::Barrier},
    {"measure", TokenKind::Measure},   {"reset", TokenKind::Reset},     {"include", TokenKind::Include},
    {"if", TokenKind::If},             {"pi", TokenKind::Pi},           {"sin", TokenKind::Sin},
    {"cos", TokenKind::Cos},           {"tan", TokenKind::Tan},         {"exp", TokenKind::Exp},
    {"ln", TokenKind::Ln},             {"sqrt", TokenKind::Sqrt},
}};

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Matches space and the control characters 9 through 13: tab, newline, vertical tab, form feed and
// carriage return.
bool is_ascii_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool continues_ascii_word(unsigned char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; }

bool starts_number(char32_t c) {
    // A non-ASCII character that is both numeric and alphabetic starts a word, not a number.
    // Inside a number, any numeric character continues it, and number then refuses it.
    return is_ascii_digit(c) || (c >= 0x80 && unicode::is_numeric(c) && !unicode::is_alphabetic(c));
}
bool continues_number(char32_t c) { return is_ascii_digit(c) || c == '.' || (c >= 0x80 && unicode::is_numeric(c)); }

bool starts_word(char32_t c) { return is_ascii_letter(c) || c == '_' || (c >= 0x80 && unicode::is_alphabetic(c)); }
bool continues_word(char32_t c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '_' ||
           (c >= 0x80 && (unicode::is_alphabetic(c) || unicode::is_numeric(c)));
}

TokenKind word_kind(std::string_view word) {
    // Every keyword is 2 to 8 letters long; most identifiers are not keywords.
    if (word.size() < 2 || word.size() > 8) return TokenKind::Identifier;
    for (const auto& [keyword, kind] : kKeywords) {
        // The length and the first letter settle most comparisons.
        if (keyword.size() == word.size() && keyword[0] == word[0] && keyword == word) return kind;
    }
    return TokenKind::Identifier;
}

}  // namespace

Token Lexer::next_general() {
    // Once faulted, the loop is skipped and End is returned on every later call.
    while (!faulted_ && pos_ < text_.size()) {
        const auto byte = static_cast<unsigned char>(text_[pos_]);
        if (byte < 0x80) {
            if (is_ascii_space(byte)) {
                ++pos_;
                continue;
            }
            // An ASCII byte is its own code point, so it needs no decoding.
            return next_token(Decoded{byte, 1, true});
        }
        const Decoded here = peek(pos_);
        if (is_white_space_fast(here.code_point)) {
            pos_ += here.length;
            continue;
        }
        return next_token(here);
    }
    return Token{{}, TokenKind::End};
}

Token Lexer::fault() {
    faulted_ = true;
    return Token{{}, TokenKind::End};
}

// A byte that starts no valid UTF-8 sequence stands for itself and becomes an
// illegal token.
Lexer::Decoded Lexer::peek(std::size_t pos) const {
    const auto byte = static_cast<unsigned char>(text_[pos]);
    if (byte < 0x80) return {byte, 1, true};
    if (const auto decoded = unicode::decode_utf8(text_.substr(pos))) return {decoded->code_point, decoded->length, true};
    // The invalid flag, not the code point, is what counts here: next_token makes a one-byte
    // illegal token from it, and run_while stops at it.
    return {0xFFFD, 1, false};
}

Token Lexer::next_token(Decoded here) {
    if (!here.valid) return take(TokenKind::Illegal, 1);
    if (starts_number(here.code_point)) return number();
    if (starts_word(here.code_point)) return word();
    // From here only the first byte is examined; "->" becomes one arrow token, and a '-' followed
    // by anything else becomes a minus.
    const char c = text_[pos_];
    if (c == '-') return next_is('>') ? take(TokenKind::Arrow, 2) : take(TokenKind::Minus, 1);
    if (c == '=') {
        // '=' is valid only as part of "=="; a single '=' faults the lexer and ends the stream
        // instead of yielding an illegal token.
        if (!next_is('=')) return fault();
        return take(TokenKind::EqualEqual, 2);
    }
    if (const TokenKind punctuation = single_punctuation(c); punctuation != TokenKind::End) return take(punctuation, 1);
    return take(TokenKind::Illegal, here.length);
}

template <typename Continues>
std::size_t Lexer::run_while(Continues continues) const {
    std::size_t end = pos_;
    while (end < text_.size()) {
        const Decoded next = peek(end);
        if (!next.valid || !continues(next.code_point)) break;
        end += next.length;
    }
    return end;
}

// Runs of ASCII characters are scanned without decoding: they are nearly
// all of real source. The general rule takes over at the first other byte.
template <typename Continues>
std::size_t Lexer::ascii_run_end(Continues continues) const {
    std::size_t end = pos_;
    while (end < text_.size() && continues(static_cast<unsigned char>(text_[end]))) ++end;
    return end;
}

Token Lexer::number() {
    std::size_t end = ascii_run_end([](unsigned char c) { return is_ascii_digit(c) || c == '.'; });
    // A non-ASCII byte after the ASCII run restarts the scan at pos_ with decoding, so Unicode
    // numeric characters are taken into the token.
    if (end < text_.size() && static_cast<unsigned char>(text_[end]) >= 0x80) end = run_while(continues_number);
    Token token = take(TokenKind::Integer, end - pos_);
    std::size_t points = 0;
    for (char c : token.text) {
        // Any non-ASCII character taken into the number faults, as does a second point, so "1.2.3"
        // ends the stream.
        if (static_cast<unsigned char>(c) >= 0x80) return fault();
        if (c == '.') ++points;
    }
    if (points > 1) return fault();
    if (points == 1) {
        // Digits around one point always read as a double (an infinity or a
        // zero past the range), so nothing can fail here.
        token.kind = TokenKind::Real;
        return token;
    }
    // Without a point, the digits must fit a 32-bit signed integer; "2147483648" is out of range
    // and faults.
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(token.text.data(), token.text.data() + token.text.size(), value);
    if (ptr != token.text.data() + token.text.size() || ec != std::errc{}) return fault();
    return token;
}

Token Lexer::word() {
    std::size_t end = ascii_run_end(continues_ascii_word);
    // As with numbers, a non-ASCII byte after the ASCII run rescans the word with decoding, so
    // letters and digits from other scripts join it.
    if (end < text_.size() && static_cast<unsigned char>(text_[end]) >= 0x80) end = run_while(continues_word);
    Token token = take(TokenKind::Identifier, end - pos_);
    // Keywords match case-sensitively, so "QREG" stays an identifier.
    token.kind = word_kind(token.text);
    return token;
}

std::expected<std::vector<Token>, ReaderError> tokenize(std::string_view text) {
    Lexer lexer(text);
    std::vector<Token> tokens;
    // End, whether from the end of the text or from a fault, stops the loop and is not stored.
    for (Token token = lexer.next(); token.kind != TokenKind::End; token = lexer.next()) tokens.push_back(token);
    // Text holding only white space gives no tokens and is refused just like a fault.
    if (lexer.faulted() || tokens.empty()) return std::unexpected(ReaderError::SourceError);
    return tokens;
}

// A Real token starts with a digit and holds one point, a form parse_decimal_literal accepts, so
// the 0.0 fallback does not arise for such tokens.
double real_value(const Token& token) { return parse_decimal_literal(token.text).value_or(0.0); }

std::int32_t integer_value(const Token& token) {
    std::int32_t value = 0;
    // The from_chars result is not checked; for an Integer token, number has already proved that
    // the whole text reads as a 32-bit value.
    std::from_chars(token.text.data(), token.text.data() + token.text.size(), value);
    return value;
}

}  // namespace palvek::qasm2
