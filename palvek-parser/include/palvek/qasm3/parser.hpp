#pragma once

#include <string_view>

#include "palvek/qasm3/syntax_tree.hpp"

namespace palvek::qasm3 {

// Deepest nesting of expressions and statements the parser accepts; deeper
// text is a syntax error. The parser and the passes after it also stop where
// the calling thread's stack runs low, which on a small stack comes first.
// Flat chains (1+1+...+1, a[0][0]...) are not nesting: they are walked in
// loops and bounded by nothing but memory.
inline constexpr int kMaxNestingDepth = 200;

// Parses a whole OpenQASM 3 text. Errors are collected with their positions;
// the tree holds whatever parsed around them. The tree's texts are views of
// `source`, which must outlive it.
syntax::Program parse(std::string_view source);

}  // namespace palvek::qasm3
