#pragma once

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "palvek/qasm2_reader.hpp"

namespace palvek::qasm2 {

enum class TokenKind : std::uint8_t {
    Real,
    Integer,
    Identifier,
    // keywords, compared with exact case
    OpenQasm,
    Qreg,
    Creg,
    Gate,
    Opaque,
    Barrier,
    Measure,
    Reset,
    Include,
    If,
    Pi,
    Sin,
    Cos,
    Tan,
    Exp,
    Ln,
    Sqrt,
    // punctuation
    LParen,
    RParen,
    LBracket,
    RBracket,
    LBrace,
    RBrace,
    Comma,
    Semicolon,
    Plus,
    Minus,
    Star,
    Slash,
    Caret,
    Arrow,
    EqualEqual,
    // a character no rule accepts
    Illegal,
};

// `text` views the lexed text. Numbers are checked when lexed and read from
// their text where used, which keeps the token list small.
struct Token {
    std::string_view text;
    TokenKind kind;
};

// The value of a Real token (nearest double) and of an Integer token.
double real_value(const Token& token);
std::int32_t integer_value(const Token& token);

// Splits preprocessed text into tokens. Whitespace is the Unicode White_Space
// set. A lone "=", a malformed number and a text without any token are
// SourceError.
std::expected<std::vector<Token>, ReaderError> tokenize(std::string_view text);

}  // namespace palvek::qasm2
