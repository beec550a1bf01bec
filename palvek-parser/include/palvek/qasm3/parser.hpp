#pragma once

#include <string_view>

#include "palvek/qasm3/syntax_tree.hpp"

namespace palvek::qasm3 {

// Deepest nesting of expressions and statements the parser accepts; deeper
// text is a syntax error, so no input can exhaust the stack of the passes
// that walk the tree.
inline constexpr int kMaxNestingDepth = 200;

// Parses a whole OpenQASM 3 text. Errors are collected with their positions;
// the tree holds whatever parsed around them.
syntax::Program parse(std::string_view source);

}  // namespace palvek::qasm3
