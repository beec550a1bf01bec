#include "palvek/qasm2/params.hpp"

#include <algorithm>
#include <iterator>

#include "palvek/decimal_text.hpp"
#include "palvek/stack_budget.hpp"
#include "palvek/unicode.hpp"
#include "../white_space.hpp"

namespace palvek::qasm2 {
namespace {

// Every substituted value is wrapped in parentheses, so that it never fuses
// with a neighbouring digit or sign of the text around it.
constexpr std::string_view kPiDigits = "3.141592653589793";
constexpr std::string_view kPiText = "(3.141592653589793)";
constexpr double kPi = 3.141592653589793;

// Each level of parentheses costs a few stack frames and a pass over the text
// inside; texts nested deeper than this, or deeper than the thread's stack
// allows, fail instead.
constexpr std::size_t kMaxNesting = 256;

struct Nesting {
    std::size_t depth = 0;
    StackBudget stack;
};

// A substituted value text is at most 329 characters, so a text that grows by
// more than this factor can only come from values substituted into the
// letters of earlier values ("inf", "NaN"); it is refused before it explodes.
constexpr std::size_t kMaxGrowth = 400;

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

struct CodePoint {
    char32_t value;
    std::size_t length;
};

// Bytes that are not UTF-8 stand for themselves; they are never whitespace.
CodePoint code_point_at(std::string_view text, std::size_t pos) {
    const unsigned char byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) return {byte, 1};
    if (const auto decoded = unicode::decode_utf8(text.substr(pos))) return {decoded->code_point, decoded->length};
    return {0xFFFD, 1};
}

// Copies the text without its whitespace; with `refuse_digit_gap`, gives
// nothing when two digits have only whitespace between them, as in "1 2".
std::optional<std::string> strip(std::string_view text, bool refuse_digit_gap) {
    std::string result;
    bool after_digit = false;
    bool gap = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const CodePoint c = code_point_at(text, pos);
        if (is_white_space_fast(c.value)) {
            gap = after_digit;
        } else {
            if (refuse_digit_gap && gap && is_ascii_digit(c.value)) return std::nullopt;
            after_digit = is_ascii_digit(c.value);
            gap = false;
            result.append(text, pos, c.length);
        }
        pos += c.length;
    }
    return result;
}

// Replaces every occurrence of `name`, left to right without overlap.
std::string replace_all(std::string_view text, std::string_view name, std::string_view replacement) {
    std::string result;
    std::size_t copied = 0;
    for (std::size_t found = text.find(name); found != std::string_view::npos; found = text.find(name, copied)) {
        result.append(text, copied, found - copied);
        result.append(replacement);
        copied = found + name.size();
    }
    result.append(text, copied);
    return result;
}

std::optional<std::string> substitute(std::string text, const PreparedBindings& bindings) {
    const std::size_t limit = kMaxGrowth * text.size() + kMaxGrowth;
    if (text.find("pi") != std::string::npos) text = replace_all(text, "pi", kPiText);
    for (const auto& [name, value_text] : bindings.entries()) {
        if (name.empty() || text.find(name) == std::string::npos) continue;
        text = replace_all(text, name, value_text);
        if (text.size() > limit) return std::nullopt;
    }
    return text;
}

// The depth of parentheses counted from the right end: a ")" opens a level,
// a "(" closes one. An operator splits a level only where this count is 0.
// It is found left to right as total − (running sum up to here).
struct RightDepth {
    explicit RightDepth(std::string_view text) {
        for (char c : text) total += weight(c);
    }
    static int weight(char c) { return c == ')' ? 1 : c == '(' ? -1 : 0; }
    long total = 0;
    long prefix = 0;
    // Advances over text[k]; true when the count at k is 0.
    bool at_zero_after(char c) {
        prefix += weight(c);
        return total - prefix == 0;
    }
};

bool ends_operand(char previous) {
    switch (previous) {
    case '(': case '*': case '+': case '-': case '/': case 'E': case 'e': return false;
    default: return true;
    }
}

// A plain loop: find_first_of tests each character against the set with a
// library call, which dominates on short parameter texts.
bool contains_either(std::string_view text, char a, char b) {
    for (char c : text) {
        if (c == a || c == b) return true;
    }
    return false;
}

std::optional<double> additive(std::string_view text, Nesting& nesting);
std::optional<double> multiplicative(std::string_view text, Nesting& nesting);
std::optional<double> unary(std::string_view text, Nesting& nesting);

// A chain splits at its rightmost operator and the left part splits again,
// so the chain groups to the left: the split points, the operators at depth
// 0 that `is_split` accepts, are evaluated as one left-to-right fold over the
// operands between them. A failed operand or combination fails the chain.
template <typename IsSplit, typename Operand, typename Combine>
std::optional<double> fold_chain(std::string_view text, IsSplit is_split, Operand operand_of, Combine combine) {
    RightDepth depth(text);
    std::optional<double> folded;
    std::size_t operand_begin = 0;
    char pending = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const bool zero = depth.at_zero_after(text[k]);
        if (!zero || !is_split(k)) continue;
        const auto operand = operand_of(text.substr(operand_begin, k - operand_begin));
        if (!operand) return std::nullopt;
        folded = pending == 0 ? operand : combine(*folded, pending, *operand);
        if (!folded) return std::nullopt;
        pending = text[k];
        operand_begin = k + 1;
    }
    const auto last = operand_of(text.substr(operand_begin));
    if (!last) return std::nullopt;
    if (pending == 0) return last;
    return combine(*folded, pending, *last);
}

std::optional<double> combine_sum(double left, char op, double right) {
    return op == '+' ? left + right : left - right;
}

std::optional<double> combine_product(double left, char op, double right) {
    if (op == '*') return left * right;
    if (right == 0.0) return std::nullopt;
    return left / right;
}

// A "+" or "-" right after an operator, an exponent mark or "(" is a sign,
// not a split.
std::optional<double> additive(std::string_view text, Nesting& nesting) {
    if (!contains_either(text.substr(std::min<std::size_t>(1, text.size())), '+', '-')) {
        return multiplicative(text, nesting);
    }
    const auto is_split = [text](std::size_t k) {
        return k != 0 && (text[k] == '+' || text[k] == '-') && ends_operand(text[k - 1]);
    };
    const auto operand_of = [&nesting](std::string_view operand) { return multiplicative(operand, nesting); };
    return fold_chain(text, is_split, operand_of, combine_sum);
}

std::optional<double> multiplicative(std::string_view text, Nesting& nesting) {
    if (!contains_either(text, '*', '/')) return unary(text, nesting);
    const auto is_split = [text](std::size_t k) { return text[k] == '*' || text[k] == '/'; };
    const auto operand_of = [&nesting](std::string_view operand) { return unary(operand, nesting); };
    return fold_chain(text, is_split, operand_of, combine_product);
}

// Leading "+" signs are dropped and "-" signs counted in a loop; only a
// parenthesised operand recurses.
std::optional<double> unary(std::string_view text, Nesting& nesting) {
    bool negate = false;
    while (true) {
        while (!text.empty() && text.front() == '+') text.remove_prefix(1);
        if (text.empty()) return std::nullopt;
        if (text.front() == '-') {
            negate = !negate;
            text.remove_prefix(1);
            continue;
        }
        break;
    }
    std::optional<double> value;
    if (text.front() == '(' && text.size() > 1 && text.back() == ')') {
        if (nesting.depth >= kMaxNesting || !nesting.stack.has_room()) return std::nullopt;
        ++nesting.depth;
        value = additive(text.substr(1, text.size() - 2), nesting);
        --nesting.depth;
    } else if (text == kPiDigits) {
        // The substituted constant is the most frequent literal by far.
        value = kPi;
    } else {
        value = parse_decimal_literal(text);
    }
    if (!value) return std::nullopt;
    return negate ? -*value : *value;
}

}  // namespace

std::string strip_whitespace(std::string_view text) { return *strip(text, false); }
std::optional<double> eval_additive(std::string_view text) {
    Nesting nesting;
    return additive(text, nesting);
}
std::optional<double> eval_multiplicative(std::string_view text) {
    Nesting nesting;
    return multiplicative(text, nesting);
}
std::optional<double> eval_unary(std::string_view text) {
    Nesting nesting;
    return unary(text, nesting);
}

PreparedBindings::PreparedBindings(const ParamBindings& bindings) {
    entries_.reserve(bindings.size());
    for (const auto& [name, value] : bindings) {
        Entry entry{name, "("};
        entry.text += shortest_decimal_text(value);
        entry.text += ')';
        // Longer names first, so that a name inside a longer one is not
        // replaced before the longer one; equal lengths keep their order. An
        // insertion sort: formal lists are short.
        auto place = entries_.end();
        while (place != entries_.begin() && std::prev(place)->name.size() < name.size()) --place;
        entries_.insert(place, std::move(entry));
    }
}

std::expected<double, ParseError> eval_param(std::string_view text, const ParamBindings& bindings) {
    return eval_param(text, PreparedBindings(bindings));
}

std::expected<double, ParseError> eval_param(std::string_view text, const PreparedBindings& bindings) {
    const auto invalid = [&] { return std::unexpected(ParseError::invalid_param(std::string(text))); };
    auto stripped = strip(text, true);
    if (!stripped) return invalid();
    if (const auto literal = parse_decimal_literal(*stripped)) return *literal;
    const auto substituted = substitute(std::move(*stripped), bindings);
    if (!substituted) return invalid();
    const auto value = eval_additive(*substituted);
    if (!value) return invalid();
    return *value;
}

std::expected<double, ParseError> eval_param_top(std::string_view text) {
    static const PreparedBindings kNoBindings(ParamBindings{});
    return eval_param(text, kNoBindings);
}

}  // namespace palvek::qasm2
