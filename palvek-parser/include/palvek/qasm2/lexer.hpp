#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "palvek/qasm2/reader.hpp"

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
    // no token left, or a fault
    End,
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

// Reads preprocessed text one token at a time. Whitespace is the Unicode
// White_Space set. A lone "=" and a malformed number are SourceError.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // The next token; End at the end of the text and from a fault on.
    // Blanks, line breaks and one-character punctuation, most of what real
    // source holds, are taken here without a call.
    Token next() {
        while (!faulted_ && pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\n') {
                ++pos_;
                continue;
            }
            const TokenKind kind = single_punctuation(c);
            if (kind == TokenKind::End) break;
            return take(kind, 1);
        }
        return next_general();
    }
    // True once the text held something no token can be made of.
    bool faulted() const { return faulted_; }

private:
    // The punctuation token a character makes on its own; End for any other
    // character ("-" and "=" may start two-character tokens).
    static constexpr TokenKind single_punctuation(char c) {
        switch (c) {
        case '(': return TokenKind::LParen;
        case ')': return TokenKind::RParen;
        case '[': return TokenKind::LBracket;
        case ']': return TokenKind::RBracket;
        case '{': return TokenKind::LBrace;
        case '}': return TokenKind::RBrace;
        case ',': return TokenKind::Comma;
        case ';': return TokenKind::Semicolon;
        case '+': return TokenKind::Plus;
        case '*': return TokenKind::Star;
        case '/': return TokenKind::Slash;
        case '^': return TokenKind::Caret;
        default: return TokenKind::End;
        }
    }

    struct Decoded {
        char32_t code_point;
        std::size_t length;
        bool valid;
    };

    Decoded peek(std::size_t pos) const;
    Token next_token(Decoded here);
    Token fault();
    bool next_is(char c) const { return pos_ + 1 < text_.size() && text_[pos_ + 1] == c; }
    Token take(TokenKind kind, std::size_t length) {
        Token token{text_.substr(pos_, length), kind};
        pos_ += length;
        return token;
    }
    Token next_general();
    template <typename Continues>
    std::size_t run_while(Continues continues) const;
    template <typename Continues>
    std::size_t ascii_run_end(Continues continues) const;
    Token number();
    Token word();

    std::string_view text_;
    std::size_t pos_ = 0;
    bool faulted_ = false;
};

// All tokens of a text; a text without any token is SourceError too.
std::expected<std::vector<Token>, ReaderError> tokenize(std::string_view text);

}  // namespace palvek::qasm2
