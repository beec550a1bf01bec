#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace palvek::qasm3 {

enum class TokenKind : std::uint8_t {
    EndOfFile,
    // keywords
    OpenQasm, Include, DefcalGrammar, Def, Cal, Defcal, Gate, Extern, Box, Let, Break, Continue, If, Else, End,
    Return, For, While, In, Switch, Case, Default, Nop, Input, Output, Const, Readonly, Mutable, Qreg, Qubit, Creg,
    Bool, Bit, Int, UInt, Float, Angle, Complex, Array, Void, Duration, Stretch, GPhase, Inv, Pow, Ctrl, NegCtrl,
    Dim, Durationof, Delay, Reset, Measure, Barrier, Im,
    // tokens with a payload in their text
    BooleanLiteral, BinaryInteger, OctalInteger, DecimalInteger, HexInteger, FloatLiteral, ImaginaryLiteral,
    TimingLiteral, BitstringLiteral, StringLiteral, VersionSpecifier, Identifier, HardwareQubit,
    Pragma,            // "pragma" or "#pragma" with the rest of its line
    Annotation,        // "@name" with the rest of its line
    CalibrationBlock,  // the raw text between the braces of cal and defcal
    // punctuation and operators
    LBracket, RBracket, LBrace, RBrace, LParen, RParen, Colon, Semicolon, Dot, Comma, Equals, Arrow, Plus,
    DoublePlus, Minus, Asterisk, DoubleAsterisk, Slash, Percent, Pipe, DoublePipe, Ampersand, DoubleAmpersand,
    Caret, At, Tilde, Exclamation, EqualEqual, NotEqual, Less, Greater, LessEqual, GreaterEqual, ShiftLeft,
    ShiftRight, PlusEqual, MinusEqual, AsteriskEqual, SlashEqual, AmpersandEqual, PipeEqual, TildeEqual,
    CaretEqual, ShiftLeftEqual, ShiftRightEqual, PercentEqual, DoubleAsteriskEqual,
};

// A short readable name for messages: "';'", "identifier", "end of file".
std::string_view describe(TokenKind kind);

// 1-based line and column; columns count code points.
struct Position {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    friend bool operator==(Position, Position) = default;
};

struct Token {
    TokenKind kind = TokenKind::EndOfFile;
    std::uint32_t offset = 0;  // byte range of the token in the source
    std::uint32_t length = 0;
    Position position;

    std::string_view text(std::string_view source) const { return source.substr(offset, length); }
};

struct LexError {
    std::string message;
    Position position;
};

struct LexResult {
    std::vector<Token> tokens;  // always ends with EndOfFile
    std::vector<LexError> errors;
};

// Splits OpenQASM 3 text into tokens. Whitespace and comments are dropped;
// text that forms no token is reported and skipped, so lexing always ends.
LexResult lex(std::string_view source);

namespace detail {
class Lexer;
}

// The tokens of `lex`, made one at a time as they are asked for, so a reader
// of a long text holds only the tokens it has not used yet.
class TokenSource {
public:
    explicit TokenSource(std::string_view source);
    ~TokenSource();
    TokenSource(TokenSource&&) noexcept;
    TokenSource& operator=(TokenSource&&) noexcept;

    // Appends the next token or few to `tokens`; once the text is used up,
    // EndOfFile at every call.
    void lex_more(std::vector<Token>& tokens);
    bool has_errors() const;
    // The errors of the text lexed so far, in text order.
    std::vector<LexError> take_errors();

private:
    std::unique_ptr<detail::Lexer> lexer_;
};

}  // namespace palvek::qasm3
