/*
 * Splits OpenQASM 3 source text into tokens, either all at once through lex or in batches through
 * TokenSource, collecting errors instead of stopping at them. One Lexer walks the text with a byte
 * cursor and a line/column position that advance together. Both run and lex_some repeatedly skip
 * trivia and call lex_one, which dispatches on the next character to a lex_ routine that calls
 * emit. Some tokens depend on what came before: flags set after OPENQASM, include, defcalgrammar,
 * cal and defcal, and the kind of the last token, change how the next token is read. describe
 * names token kinds for messages.
 */
#include "palvek/qasm3/lexer.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <vector>
#include <utility>

#include "palvek/unicode.hpp"

namespace palvek::qasm3 {
namespace {

// A fixed spelling and the token it makes.
struct Spelling {
    std::string_view text;
    TokenKind kind;
};

// Every spelling is non-empty, which word_kind relies on when it reads text[0]. Both "true" and
// "false" map to BooleanLiteral, so describe cannot name that kind by a single spelling and skips
// it here.
constexpr std::array kKeywords{
    Spelling{"OPENQASM", TokenKind::OpenQasm},           Spelling{"include", TokenKind::Include},
    Spelling{"defcalgrammar", TokenKind::DefcalGrammar}, Spelling{"def", TokenKind::Def},
    Spelling{"cal", TokenKind::Cal},                     Spelling{"defcal", TokenKind::Defcal},
    Spelling{"gate", TokenKind::Gate},                   Spelling{"extern", TokenKind::Extern},
    Spelling{"box", TokenKind::Box},                     Spelling{"let", TokenKind::Let},
    Spelling{"break", TokenKind::Break},                 Spelling{"continue", TokenKind::Continue},
    Spelling{"if", TokenKind::If},                       Spelling{"else", TokenKind::Else},
    Spelling{"end", TokenKind::End},                     Spelling{"return", TokenKind::Return},
    Spelling{"for", TokenKind::For},                     Spelling{"while", TokenKind::While},
    Spelling{"in", TokenKind::In},                       Spelling{"switch", TokenKind::Switch},
    Spelling{"case", TokenKind::Case},                   Spelling{"default", TokenKind::Default},
    Spelling{"nop", TokenKind::Nop},                     Spelling{"input", TokenKind::Input},
    Spelling{"output", TokenKind::Output},               Spelling{"const", TokenKind::Const},
    Spelling{"readonly", TokenKind::Readonly},           Spelling{"mutable", TokenKind::Mutable},
    Spelling{"qreg", TokenKind::Qreg},                   Spelling{"qubit", TokenKind::Qubit},
    Spelling{"creg", TokenKind::Creg},                   Spelling{"bool", TokenKind::Bool},
    Spelling{"bit", TokenKind::Bit},                     Spelling{"int", TokenKind::Int},
    Spelling{"uint", TokenKind::UInt},                   Spelling{"float", TokenKind::Float},
    Spelling{"angle", TokenKind::Angle},                 Spelling{"complex", TokenKind::Complex},
    Spelling{"array", TokenKind::Array},                 Spelling{"void", TokenKind::Void},
    Spelling{"duration", TokenKind::Duration},           Spelling{"stretch", TokenKind::Stretch},
    Spelling{"gphase", TokenKind::GPhase},               Spelling{"inv", TokenKind::Inv},
    Spelling{"pow", TokenKind::Pow},                     Spelling{"ctrl", TokenKind::Ctrl},
    Spelling{"negctrl", TokenKind::NegCtrl},             Spelling{"durationof", TokenKind::Durationof},
    Spelling{"delay", TokenKind::Delay},                 Spelling{"reset", TokenKind::Reset},
    Spelling{"measure", TokenKind::Measure},             Spelling{"barrier", TokenKind::Barrier},
    Spelling{"im", TokenKind::Im},                       Spelling{"true", TokenKind::BooleanLiteral},
    Spelling{"false", TokenKind::BooleanLiteral},        Spelling{"pragma", TokenKind::Pragma},
};

// Operators, longest spelling first within each leading character.
constexpr std::array kOperators{
    Spelling{"**=", TokenKind::DoubleAsteriskEqual}, Spelling{"<<=", TokenKind::ShiftLeftEqual},
    Spelling{">>=", TokenKind::ShiftRightEqual},     Spelling{"->", TokenKind::Arrow},
    Spelling{"-=", TokenKind::MinusEqual},           Spelling{"++", TokenKind::DoublePlus},
    Spelling{"+=", TokenKind::PlusEqual},            Spelling{"**", TokenKind::DoubleAsterisk},
    Spelling{"*=", TokenKind::AsteriskEqual},        Spelling{"/=", TokenKind::SlashEqual},
    Spelling{"%=", TokenKind::PercentEqual},         Spelling{"||", TokenKind::DoublePipe},
    Spelling{"|=", TokenKind::PipeEqual},            Spelling{"&&", TokenKind::DoubleAmpersand},
    Spelling{"&=", TokenKind::AmpersandEqual},       Spelling{"^=", TokenKind::CaretEqual},
    Spelling{"~=", TokenKind::TildeEqual},           Spelling{"!=", TokenKind::NotEqual},
    Spelling{"==", TokenKind::EqualEqual},           Spelling{"<<", TokenKind::ShiftLeft},
    Spelling{"<=", TokenKind::LessEqual},            Spelling{">>", TokenKind::ShiftRight},
    Spelling{">=", TokenKind::GreaterEqual},         Spelling{"[", TokenKind::LBracket},
    Spelling{"]", TokenKind::RBracket},              Spelling{"{", TokenKind::LBrace},
    Spelling{"}", TokenKind::RBrace},                Spelling{"(", TokenKind::LParen},
    Spelling{")", TokenKind::RParen},                Spelling{":", TokenKind::Colon},
    Spelling{";", TokenKind::Semicolon},             Spelling{".", TokenKind::Dot},
    Spelling{",", TokenKind::Comma},                 Spelling{"=", TokenKind::Equals},
    Spelling{"+", TokenKind::Plus},                  Spelling{"-", TokenKind::Minus},
    Spelling{"*", TokenKind::Asterisk},              Spelling{"/", TokenKind::Slash},
    Spelling{"%", TokenKind::Percent},               Spelling{"|", TokenKind::Pipe},
    Spelling{"&", TokenKind::Ampersand},             Spelling{"^", TokenKind::Caret},
    Spelling{"@", TokenKind::At},                    Spelling{"~", TokenKind::Tilde},
    Spelling{"!", TokenKind::Exclamation},           Spelling{"<", TokenKind::Less},
    Spelling{">", TokenKind::Greater},
};

// Sentinel for "no form ends here". It is larger than any offset, because the constructor keeps
// the text below the 32-bit limit.
constexpr std::size_t kNoMatch = std::numeric_limits<std::size_t>::max();

// Computed at compile time, so the length index below has exactly one slot for every keyword
// length from 0 up to the longest.
constexpr std::size_t kLongestKeyword =
    std::ranges::max(kKeywords, {}, [](const Spelling& keyword) { return keyword.text.size(); }).text.size();

// Keywords are grouped by length, so a word is compared only with the few
// keywords as long as itself, first character first; most identifiers of a
// gate-heavy text ("q", "cx", "theta") meet none or one.
TokenKind word_kind(std::string_view word) {
    // Built once, on the first call, and never freed, so it outlives every Lexer. Initialisation
    // of a function-local static is thread-safe in C++.
    static const auto* const by_length = [] {
        auto* index = new std::array<std::vector<const Spelling*>, kLongestKeyword + 1>();
        for (const auto& keyword : kKeywords) (*index)[keyword.text.size()].push_back(&keyword);
        return index;
    }();
    // Keeps the lookup inside the index. An empty word finds an empty bucket, so word[0] is never
    // read for it.
    if (word.size() > kLongestKeyword) return TokenKind::Identifier;
    for (const Spelling* keyword : (*by_length)[word.size()]) {
        // The first-character test rejects most candidates before the full comparison runs.
        if (keyword->text[0] == word[0] && keyword->text == word) return keyword->kind;
    }
    return TokenKind::Identifier;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The token of a character that begins no longer operator, or EndOfFile.
TokenKind lone_punctuation(char c) {
    // EndOfFile serves as "none", because no character produces that token here. None of these
    // characters begins a longer entry of kOperators, so each one can be emitted without searching
    // the table.
    switch (c) {
        case '[': return TokenKind::LBracket;
        case ']': return TokenKind::RBracket;
        case '(': return TokenKind::LParen;
        case ')': return TokenKind::RParen;
        case '{': return TokenKind::LBrace;
        case '}': return TokenKind::RBrace;
        case ',': return TokenKind::Comma;
        case ';': return TokenKind::Semicolon;
        case ':': return TokenKind::Colon;
        default: return TokenKind::EndOfFile;
    }
}

// Covers only ASCII. Callers decode bytes of 0x80 and above separately and test them with the
// Unicode XID properties.
bool is_ascii_identifier_continue(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The range '\t'..'\r' takes in tab, line feed, vertical tab, form feed and carriage return.
bool is_ascii_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }
bool is_binary_digit(char c) { return c == '0' || c == '1'; }
bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }
bool is_hex_digit(char c) {
    return is_decimal_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

namespace detail {

class Lexer {
public:
    explicit Lexer(std::string_view source) : src_(source) {
        // Token offsets and lengths are 32-bit. Text of that size or more is replaced by an empty
        // view, so the lexer then yields only EndOfFile plus this error.
        if (src_.size() >= std::numeric_limits<std::uint32_t>::max()) {
            out_.errors.push_back({"source text too large", {}});
            src_ = {};
        }
    }

    LexResult run() {
        // Every token but the last spans at least one byte, so this bound is
        // never outgrown; gate-heavy text has more tokens than one per two
        // bytes, and regrowing copied them all. Untouched pages cost nothing.
        out_.tokens.reserve(src_.size() + 1);
        while (true) {
            skip_trivia();
            if (at_end()) break;
            lex_one();
        }
        // EndOfFile has zero length and sits at the final cursor, which lets a parser report "at
        // end" with a real position.
        emit(TokenKind::EndOfFile, pos_, pos_, position_);
        // Moving out_ leaves the lexer's token and error lists moved-from.
        return std::move(out_);
    }

    // Appends the next tokens to `tokens`, at least one; at the end of the
    // text EndOfFile, again at every call.
    void lex_some(std::vector<Token>& tokens) {
        // A few at a time, so the cost of a call is spread over them.
        constexpr std::size_t kBatch = 16;
        // While swapped in, the caller's vector becomes out_.tokens, so emit appends straight onto
        // whatever the caller already holds without copying. The second swap hands it back.
        std::swap(out_.tokens, tokens);
        // Counted apart from the list: reading its bounds back right after
        // the append that wrote them stalls on every token.
        const std::size_t wanted = emitted_ + kBatch;
        // Counts only this call's tokens. It can overshoot by two, because one lex_one may emit
        // three tokens (a calibration block's brace, body and closing brace). It can also emit
        // none, when a character is reported and skipped, and the loop then continues.
        while (emitted_ < wanted) {
            skip_trivia();
            if (at_end()) {
                // Every call that starts at the end appends another EndOfFile, which keeps the "at
                // least one token" promise.
                emit(TokenKind::EndOfFile, pos_, pos_, position_);
                break;
            }
            lex_one();
        }
        std::swap(out_.tokens, tokens);
    }

    // TokenSource reads and empties the error list through this reference.
    std::vector<LexError>& errors() { return out_.errors; }

private:
    std::string_view src_;
    std::size_t pos_ = 0;
    // Line and column of pos_. The column counts code points, not bytes, and resets to 1 after
    // each '\n'.
    Position position_;
    LexResult out_;
    // Counts every emit across all calls, so lex_some can measure a batch without reading the
    // vector's size.
    std::size_t emitted_ = 0;
    TokenKind last_kind_ = TokenKind::Semicolon;  // of the token emitted last; a text begins as after a ';'
    bool expect_version_ = false;      // after OPENQASM
    bool expect_string_ = false;       // after include and defcalgrammar
    bool calibration_pending_ = false; // after cal and defcal, until the block's brace

    bool at_end() const { return pos_ >= src_.size(); }
    // Returns '\0' past the end. A NUL byte in the text reads the same, so callers that must tell
    // the two apart check at_end or the size themselves.
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0'; }
    bool starts_with(std::size_t at, std::string_view text) const { return src_.substr(at).starts_with(text); }

    // Moves to byte offset `to`, keeping line and code-point column current.
    void advance_to(std::size_t to) {
        // A byte whose top two bits are not 10 begins a code point, so only that byte adds a
        // column. For example, two-byte "\xC2\xB5" then "s" moves the column by 2, not 3. A '\r'
        // counts as a column; only '\n' starts a new line.
        for (; pos_ < to; ++pos_) {
            const auto byte = static_cast<unsigned char>(src_[pos_]);
            if (byte == '\n') {
                ++position_.line;
                position_.column = 1;
            } else if ((byte & 0xC0) != 0x80) {
                ++position_.column;
            }
        }
    }

    // Moves over bytes known to be ASCII and free of line breaks.
    void advance_ascii(std::size_t length) {
        // Callers must guarantee the bytes hold no '\n' and nothing multibyte, or line and column
        // would drift from the text.
        pos_ += length;
        position_.column += static_cast<std::uint32_t>(length);
    }

    void error(std::string message, Position at) { out_.errors.push_back({std::move(message), at}); }

    // The casts cannot truncate, because the constructor rejected text at or above the 32-bit
    // limit. A Token stores begin and length, not begin and end.
    void emit(TokenKind kind, std::size_t begin, std::size_t end, Position at) {
        out_.tokens.push_back(
            {kind, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end - begin), at});
        last_kind_ = kind;
        ++emitted_;
    }

    TokenKind previous_kind() const { return last_kind_; }

    // Decodes one code point at `at`. Empty when the bytes there form no valid UTF-8 sequence.
    std::optional<unicode::Decoded> decode_at(std::size_t at) const {
        return unicode::decode_utf8(src_.substr(at));
    }

    // Most tokens follow another directly or after one blank: the common case
    // stays inline.
    void skip_trivia() {
        if (!at_end() && may_start_trivia(peek())) skip_trivia_run();
    }

    // Any byte from 0x80 up may begin Unicode white space, so all of them go to the slow path. A
    // '/' may begin a comment.
    static bool may_start_trivia(char c) {
        return is_ascii_white_space(c) || c == '/' || static_cast<unsigned char>(c) >= 0x80;
    }

    void skip_trivia_run() {
        while (!at_end()) {
            const char c = peek();
            // Blanks and line breaks first: they are most of what is skipped.
            if (c == ' ' || c == '\t') {
                advance_ascii(1);
            } else if (c == '\n') {
                ++pos_;
                ++position_.line;
                position_.column = 1;
            } else if (c == '/' && peek(1) == '/') {
                // Stops before the '\n' rather than on it, so the next iteration counts the new
                // line.
                const auto end = src_.find('\n', pos_);
                advance_to(end == std::string_view::npos ? src_.size() : end);
            } else if (c == '/' && peek(1) == '*') {
                const Position start = position_;
                const auto end = src_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) {
                    // Reported at the comment's start, and the rest of the text is consumed, so no
                    // further tokens follow.
                    error("unterminated block comment", start);
                    advance_to(src_.size());
                } else {
                    advance_to(end + 2);
                }
            } else if (static_cast<unsigned char>(c) < 0x80) {
                // Other ASCII blanks ('\r', '\v', '\f') go through advance_to. A '/' without '/'
                // or '*' after it, or any other visible character, ends the trivia.
                if (!is_ascii_white_space(c)) return;
                advance_to(pos_ + 1);
            } else {
                const auto decoded = decode_at(pos_);
                // Invalid UTF-8 is left in place here, so lex_one reaches skip_unknown and reports
                // it.
                if (!decoded || !unicode::is_white_space(decoded->code_point)) return;
                advance_to(pos_ + decoded->length);
            }
        }
    }

    void lex_one() {
        // exchange clears the flag whether or not a version follows, so the expectation covers
        // only the next token. "OPENQASM x" falls through and lexes x as an identifier.
        if (std::exchange(expect_version_, false) && lex_version()) return;
        // Without this, a double quote would be read as the start of a bitstring.
        if (std::exchange(expect_string_, false) && lex_string()) return;
        const char c = peek();
        // The punctuation that begins no longer operator, and plain ASCII
        // words, without the general searches below.
        if (const TokenKind kind = lone_punctuation(c); kind != TokenKind::EndOfFile) {
            // A '{' right after cal or defcal must reach lex_calibration_block, so it is not taken
            // here.
            if (kind != TokenKind::LBrace || !calibration_pending_) return lex_ascii(kind, pos_ + 1);
        }
        if (is_decimal_digit(c)) {
            // Digits closed by punctuation ("q[5]", "(0, 1)") are a plain
            // integer under every number rule; all else takes those rules.
            std::size_t end = pos_ + 1;
            while (end < src_.size() && is_decimal_digit(src_[end])) ++end;
            // For "q[5]", the scan from '5' stops at ']', which is lone punctuation, so "5"
            // becomes DecimalInteger directly. "5 ns", "5.0" and "0x1]" stop at a non-punctuation
            // byte and take the full number rules.
            if (end < src_.size() && lone_punctuation(src_[end]) != TokenKind::EndOfFile) {
                return lex_ascii(TokenKind::DecimalInteger, end);
            }
        }
        if (is_ascii_letter(c) || c == '_') {
            std::size_t end = pos_ + 1;
            while (end < src_.size() && is_ascii_identifier_continue(src_[end])) ++end;
            // If a non-ASCII byte follows, the word may continue with Unicode letters. It is then
            // left to identifier_end, which decodes them, and lexed with ascii false.
            if (end == src_.size() || static_cast<unsigned char>(src_[end]) < 0x80) return lex_word(end, true);
        }
        // ".5" starts a float. A '.' without a digit after it falls through to the Dot operator.
        if (is_decimal_digit(c) || (c == '.' && is_decimal_digit(peek(1)))) return lex_number();
        if (c == '"') return lex_bitstring();
        if (c == '$') return lex_hardware_qubit();
        if (c == '#') return lex_hash();
        // "@" opens an annotation only at statement start and only when an identifier follows.
        // Otherwise it becomes the At operator further down.
        if (c == '@' && starts_statement() && identifier_end(pos_ + 1) != kNoMatch) return lex_annotation();
        if (c == '{' && calibration_pending_) return lex_calibration_block();
        // Reached by words that start with a non-ASCII code point, or ASCII words followed by one.
        if (const auto end = identifier_end(pos_); end != kNoMatch) return lex_word(end, false);
        if (const auto op = operator_at(pos_)) return lex_simple(op->kind, pos_ + op->text.size());
        skip_unknown();
    }

    // The longest operator spelled at `at`; the table is searched only among
    // the entries sharing the first character.
    const Spelling* operator_at(std::size_t at) const {
        // One bucket for each ASCII first byte. Entries keep kOperators order, so within a bucket
        // the longer spellings come first and the first match is the longest. For '>', the
        // candidates are ">>=", ">>", ">=" and ">" in that order.
        static const auto* const by_first = [] {
            auto* index = new std::array<std::vector<const Spelling*>, 128>();
            for (const auto& op : kOperators) (*index)[static_cast<unsigned char>(op.text[0])].push_back(&op);
            return index;
        }();
        const auto first = static_cast<unsigned char>(src_[at]);
        // A byte of 0x80 or above begins no operator.
        if (first >= 128) return nullptr;
        for (const Spelling* op : (*by_first)[first]) {
            if (starts_with(at, op->text)) return op;
        }
        return nullptr;
    }

    // An annotation may only stand where a statement begins; elsewhere "@"
    // is the modifier separator, so "ctrl @x q;" stays a gate call.
    bool starts_statement() const {
        switch (previous_kind()) {
            case TokenKind::Semicolon:
            case TokenKind::LBrace:
            case TokenKind::RBrace:
            case TokenKind::Pragma:
            case TokenKind::Annotation:
                return true;
            default:
                return false;
        }
    }

    // A token of ASCII characters without line breaks: its columns are its bytes.
    void lex_ascii(TokenKind kind, std::size_t end) {
        // emit reads pos_ as the begin offset, so it must run before the cursor advances.
        emit(kind, pos_, end, position_);
        advance_ascii(end - pos_);
    }

    void lex_simple(TokenKind kind, std::size_t end) {
        // The position is taken before advance_to moves it, so a token carries the position of its
        // first character.
        const Position at = position_;
        const std::size_t begin = pos_;
        advance_to(end);
        emit(kind, begin, end, at);
    }

    void skip_unknown() {
        const Position at = position_;
        // Reports and drops one code point at a time. An undecodable byte is skipped alone, so the
        // lexer resynchronises on the next byte.
        const auto decoded = decode_at(pos_);
        if (!decoded) {
            error("invalid UTF-8 byte", at);
            advance_to(pos_ + 1);
            return;
        }
        error("unexpected character '" + std::string(src_.substr(pos_, decoded->length)) + "'", at);
        advance_to(pos_ + decoded->length);
    }

    // End of the identifier starting at `at`, or kNoMatch when none starts there.
    std::size_t identifier_end(std::size_t at) const {
        bool first = true;
        while (at < src_.size()) {
            const auto byte = static_cast<unsigned char>(src_[at]);
            if (byte < 0x80) {
                const char c = static_cast<char>(byte);
                // A digit may continue an identifier but cannot start one.
                if (!is_ascii_identifier_continue(c) || (first && c >= '0' && c <= '9')) break;
                first = false;
                ++at;
                continue;
            }
            char32_t cp = byte;
            std::size_t length = 1;
            if (byte >= 0x80) {
                const auto decoded = decode_at(at);
                if (!decoded) break;
                cp = decoded->code_point;
                length = decoded->length;
            }
            // An underscore is not XID_Start, so it is admitted as a first character explicitly.
            const bool ok = first ? (cp == U'_' || unicode::is_xid_start(cp)) : unicode::is_xid_continue(cp);
            if (!ok) break;
            first = false;
            at += length;
        }
        // kNoMatch only when not even one character was taken.
        return first ? kNoMatch : at;
    }

    void lex_word(std::size_t end, bool ascii) {
        const TokenKind kind = word_kind(src_.substr(pos_, end - pos_));
        if (kind == TokenKind::Pragma) return lex_rest_of_line(TokenKind::Pragma);
        if (ascii) lex_ascii(kind, end);
        else lex_simple(kind, end);
        // These flags are set after the emit, so they act on the next lex_one call and are cleared
        // there.
        if (kind == TokenKind::OpenQasm) expect_version_ = true;
        if (kind == TokenKind::Include || kind == TokenKind::DefcalGrammar) expect_string_ = true;
        if (kind == TokenKind::Cal || kind == TokenKind::Defcal) calibration_pending_ = true;
    }

    void lex_hash() {
        if (starts_with(pos_, "#pragma")) return lex_rest_of_line(TokenKind::Pragma);
        // "#dim" is taken only as a whole word. In "#dimension" the identifier starting at 'd'
        // runs past "dim", so the '#' is reported and "dimension" lexes as an identifier.
        if (starts_with(pos_, "#dim") && identifier_end(pos_ + 1) == pos_ + 4) {
            return lex_simple(TokenKind::Dim, pos_ + 4);
        }
        skip_unknown();
    }

    void lex_annotation() { lex_rest_of_line(TokenKind::Annotation); }

    // Pragmas and annotations run to the end of their line; their content is
    // not OpenQASM and is kept as text.
    void lex_rest_of_line(TokenKind kind) {
        // Stops before the line break so skip_trivia counts it. Blanks at the end of the line stay
        // in the token.
        auto end = src_.find_first_of("\r\n", pos_);
        if (end == std::string_view::npos) end = src_.size();
        lex_simple(kind, end);
    }

    bool lex_version() {
        std::size_t end = pos_;
        while (end < src_.size() && is_decimal_digit(src_[end])) ++end;
        // Without a leading digit nothing is consumed, and lex_one lexes the character normally.
        if (end == pos_) return false;
        // The fraction is taken only when a digit follows the dot. "3." gives the version "3" and
        // leaves '.' for the next token.
        if (end + 1 < src_.size() && src_[end] == '.' && is_decimal_digit(src_[end + 1])) {
            ++end;
            while (end < src_.size() && is_decimal_digit(src_[end])) ++end;
        }
        lex_simple(TokenKind::VersionSpecifier, end);
        return true;
    }

    // A file name in single or double quotes, non-empty, on one line.
    bool lex_string() {
        const char quote = peek();
        if (quote != '"' && quote != '\'') return false;
        std::size_t end = pos_ + 1;
        while (end < src_.size() && src_[end] != quote && src_[end] != '\r' && src_[end] != '\n' &&
               src_[end] != '\t') {
            ++end;
        }
        // Fails on a missing closing quote, on a line break or tab before it, and on an empty "".
        // The quote is then lexed normally: '"' tries a bitstring, and '\'' is reported as
        // unexpected.
        if (end >= src_.size() || src_[end] != quote || end == pos_ + 1) return false;
        lex_simple(TokenKind::StringLiteral, end + 1);
        return true;
    }

    void lex_calibration_block() {
        calibration_pending_ = false;
        lex_simple(TokenKind::LBrace, pos_ + 1);
        const Position at = position_;
        const std::size_t begin = pos_;
        int depth = 0;
        std::size_t end = begin;
        // depth counts nested braces inside the block, and the '}' found while depth is 0 closes
        // it. In "{ a { b } c }", the inner '}' takes depth from 1 to 0, and the last '}' sees 0
        // and stops. Braces inside the block's own comments or strings count too.
        for (; end < src_.size(); ++end) {
            if (src_[end] == '{') ++depth;
            if (src_[end] == '}' && depth-- == 0) break;
        }
        if (end >= src_.size()) {
            // The opening LBrace has already been emitted, but no body or RBrace follows. The
            // error points just after the '{'.
            error("unterminated calibration block", at);
            advance_to(src_.size());
            return;
        }
        // "{}" yields only the two braces, with no CalibrationBlock token.
        if (end > begin) {
            // advance_to, not advance_ascii, because a block may span lines and hold non-ASCII
            // text.
            advance_to(end);
            emit(TokenKind::CalibrationBlock, begin, end, at);
        }
        lex_simple(TokenKind::RBrace, end + 1);
    }

    void lex_hardware_qubit() {
        std::size_t end = pos_ + 1;
        while (end < src_.size() && is_decimal_digit(src_[end])) ++end;
        // A '$' without digits is reported as an unexpected character. Whatever follows lexes on
        // its own.
        if (end == pos_ + 1) return skip_unknown();
        lex_simple(TokenKind::HardwareQubit, end);
    }

    void lex_bitstring() {
        const std::size_t digits_end = digits_end_at(pos_ + 1, is_binary_digit);
        // Rejects "" (no digits) and strings with any other character, as in "012". Only the
        // opening quote is skipped, so the digits after it then lex as numbers.
        if (digits_end == kNoMatch || digits_end >= src_.size() || src_[digits_end] != '"') {
            const Position at = position_;
            error("malformed bitstring literal", at);
            advance_to(pos_ + 1);
            return;
        }
        lex_simple(TokenKind::BitstringLiteral, digits_end + 1);
    }

    // End of ([digit] '_'?)* [digit] starting at `at`: digits with single
    // separators between them.
    template <class Pred>
    std::size_t digits_end_at(std::size_t at, Pred is_digit) const {
        // A separator counts only between two digits. "1_000" ends after five bytes, while "1__2"
        // and "1_" both end after "1".
        if (at >= src_.size() || !is_digit(src_[at])) return kNoMatch;
        ++at;
        while (at < src_.size()) {
            if (is_digit(src_[at])) {
                ++at;
            } else if (src_[at] == '_' && at + 1 < src_.size() && is_digit(src_[at + 1])) {
                at += 2;
            } else {
                break;
            }
        }
        return at;
    }

    std::size_t exponent_end_at(std::size_t at) const {
        // Returns kNoMatch when no digit follows 'e' or its sign. For "1e", lex_number emits the
        // integer "1", and "e" becomes an identifier.
        if (at >= src_.size() || (src_[at] != 'e' && src_[at] != 'E')) return kNoMatch;
        ++at;
        if (at < src_.size() && (src_[at] == '+' || src_[at] == '-')) ++at;
        return digits_end_at(at, is_decimal_digit);
    }

    std::size_t prefixed_integer_end(std::string_view lower, std::string_view upper, bool (*is_digit)(char)) const {
        // An empty `upper` means the base has no uppercase prefix. When no digit follows the
        // prefix, the form fails: "0x" lexes as the integer "0" followed by the identifier "x".
        if (!starts_with(pos_, lower) && (upper.empty() || !starts_with(pos_, upper))) return kNoMatch;
        return digits_end_at(pos_ + 2, is_digit);
    }

    // Ends of the float forms 1e5, .5, .5e3, 1., 1.5, 1.5e3 at the cursor.
    std::size_t float_end(std::size_t decimal_end) const {
        // A leading '.' requires digits after it, which lex_one has already checked before calling
        // lex_number.
        if (peek() == '.') {
            const auto digits = digits_end_at(pos_ + 1, is_decimal_digit);
            if (digits == kNoMatch) return kNoMatch;
            const auto exponent = exponent_end_at(digits);
            return exponent == kNoMatch ? digits : exponent;
        }
        if (decimal_end == kNoMatch) return kNoMatch;
        // A trailing dot makes a float even without a fraction. "1." and "1.e3" are both floats,
        // and "1.5e3" ends after five bytes.
        if (decimal_end < src_.size() && src_[decimal_end] == '.') {
            std::size_t end = decimal_end + 1;
            if (const auto digits = digits_end_at(end, is_decimal_digit); digits != kNoMatch) end = digits;
            if (const auto exponent = exponent_end_at(end); exponent != kNoMatch) end = exponent;
            return end;
        }
        return exponent_end_at(decimal_end);
    }

    // Blanks and tabs may stand between a number and its time unit or "im".
    std::size_t after_blanks(std::size_t at) const {
        while (at < src_.size() && (src_[at] == ' ' || src_[at] == '\t')) ++at;
        return at;
    }

    bool continues_identifier(std::size_t at) const {
        if (at >= src_.size()) return false;
        if (static_cast<unsigned char>(src_[at]) < 0x80) return is_ascii_identifier_continue(src_[at]);
        const auto decoded = decode_at(at);
        return decoded && unicode::is_xid_continue(decoded->code_point);
    }

    // The end of `suffix` written after the number that ends at `number_end`.
    // After blanks the suffix must be a whole word: "1 msx" is the number 1
    // and the identifier msx.
    std::size_t suffix_end(std::size_t number_end, std::string_view suffix) const {
        const std::size_t at = after_blanks(number_end);
        if (!starts_with(at, suffix)) return kNoMatch;
        const std::size_t end = at + suffix.size();
        // A suffix glued to the number is taken even when letters follow. "1msx" gives the timing
        // literal "1ms" and then the identifier "x", while "1 msx" gives 1 and msx.
        return at != number_end && continues_identifier(end) ? kNoMatch : end;
    }

    std::size_t time_unit_end(std::size_t number_end) const {
        const std::size_t at = after_blanks(number_end);
        if (at >= src_.size()) return kNoMatch;
        switch (src_[at]) {
            // The two non-ASCII cases are the leading bytes of the two multibyte units in the list
            // below. Any other first byte rules out every unit without running the comparisons.
            case 'd': case 'n': case 'u': case 'm': case 's': case '\xC2': case '\xCE': break;
            default: return kNoMatch;
        }
        // No unit begins another, so the first that is written is the only one.
        for (std::string_view unit : {"dt", "ns", "us", "ms", "\xC2\xB5s", "\xCE\xBCs", "s"}) {
            // Once a unit matches, suffix_end alone decides, and no other unit is tried.
            if (starts_with(at, unit)) return suffix_end(number_end, unit);
        }
        return kNoMatch;
    }

    std::size_t imaginary_end(std::size_t number_end) const { return suffix_end(number_end, "im"); }

    // The longest of the literal forms that start here, as the language's
    // token rules pick them.
    void lex_number() {
        struct Prefixed {
            std::string_view lower, upper;
            bool (*is_digit)(char);
            TokenKind kind;
        };
        // A cheap test of the second byte before the three prefix forms are tried. Octal accepts
        // only a lowercase 'o'.
        const bool may_have_base_prefix = peek() == '0' && std::string_view("bBoxX").find(peek(1)) != std::string_view::npos;
        if (may_have_base_prefix) for (const Prefixed& p : {Prefixed{"0b", "0B", is_binary_digit, TokenKind::BinaryInteger},
                                  Prefixed{"0o", "", is_octal_digit, TokenKind::OctalInteger},
                                  Prefixed{"0x", "0X", is_hex_digit, TokenKind::HexInteger}}) {
            if (const auto end = prefixed_integer_end(p.lower, p.upper, p.is_digit); end != kNoMatch) {
                return lex_simple(p.kind, end);
            }
        }
        const auto decimal = digits_end_at(pos_, is_decimal_digit);
        const auto floating = float_end(decimal);
        // The float form wins only when it extends past the integer form. When the text starts
        // with '.', decimal is kNoMatch and the float form is used.
        const bool is_float = floating != kNoMatch && (decimal == kNoMatch || floating > decimal);
        const std::size_t number_end = is_float ? floating : decimal;
        // Units are tried before "im". Either may be separated from the number by blanks, as in
        // "10 dt" or "2.5 im".
        if (const auto end = time_unit_end(number_end); end != kNoMatch) return lex_simple(TokenKind::TimingLiteral, end);
        if (const auto end = imaginary_end(number_end); end != kNoMatch) {
            return lex_simple(TokenKind::ImaginaryLiteral, end);
        }
        lex_simple(is_float ? TokenKind::FloatLiteral : TokenKind::DecimalInteger, number_end);
    }
};

}  // namespace detail

std::string_view describe(TokenKind kind) {
    for (const auto& keyword : kKeywords) {
        // Keywords and operators are described by their own spelling. BooleanLiteral is excluded
        // so that it reaches the category name below rather than "true".
        if (keyword.kind == kind && kind != TokenKind::BooleanLiteral) return keyword.text;
    }
    for (const auto& op : kOperators) {
        if (op.kind == kind) return op.text;
    }
    switch (kind) {
        case TokenKind::EndOfFile: return "end of file";
        case TokenKind::Dim: return "#dim";
        case TokenKind::BooleanLiteral: return "boolean literal";
        case TokenKind::BinaryInteger:
        case TokenKind::OctalInteger:
        case TokenKind::DecimalInteger:
        case TokenKind::HexInteger: return "integer literal";
        case TokenKind::FloatLiteral: return "float literal";
        case TokenKind::ImaginaryLiteral: return "imaginary literal";
        case TokenKind::TimingLiteral: return "timing literal";
        case TokenKind::BitstringLiteral: return "bitstring literal";
        case TokenKind::StringLiteral: return "string literal";
        case TokenKind::VersionSpecifier: return "version number";
        case TokenKind::Identifier: return "identifier";
        case TokenKind::HardwareQubit: return "hardware qubit";
        case TokenKind::Pragma: return "pragma";
        case TokenKind::Annotation: return "annotation";
        case TokenKind::CalibrationBlock: return "calibration block";
        // Any kind not listed above, and not in either table, gets this generic name.
        default: return "token";
    }
}

// The temporary Lexer lexes the whole text and is discarded; the result holds every token, ending
// with EndOfFile.
LexResult lex(std::string_view source) { return detail::Lexer(source).run(); }

// The Lexer keeps a string_view of `source`, so the caller's text must outlive this TokenSource.
TokenSource::TokenSource(std::string_view source) : lexer_(std::make_unique<detail::Lexer>(source)) {}
// Defined here, where Lexer is a complete type, because unique_ptr needs it to destroy or
// move-assign its object.
TokenSource::~TokenSource() = default;
TokenSource::TokenSource(TokenSource&&) noexcept = default;
TokenSource& TokenSource::operator=(TokenSource&&) noexcept = default;

void TokenSource::lex_more(std::vector<Token>& tokens) { lexer_->lex_some(tokens); }

bool TokenSource::has_errors() const { return !lexer_->errors().empty(); }

// Move-constructing the result leaves the lexer's list empty, so has_errors reports only errors
// found after this call.
std::vector<LexError> TokenSource::take_errors() { return std::move(lexer_->errors()); }

}  // namespace palvek::qasm3
