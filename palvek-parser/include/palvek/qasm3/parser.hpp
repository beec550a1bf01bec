#pragma once

#include <string_view>

#include "palvek/qasm3/syntax_tree.hpp"

namespace palvek::qasm3 {

// Deepest nesting of expressions and statements the parser accepts; deeper
// text is a syntax error, so no input can exhaust the stack of the passes
// that walk the tree.
inline constexpr int kMaxNestingDepth = 200;

// Tallest expression tree the parser accepts. A flat chain such as
// 1+1+...+1 is parsed in a loop but builds a left-deep tree as tall as the
// chain is long, and every later walk (analysis, copies, comparison, debug
// text, parameter evaluation, destruction) recurses once per level. The
// costliest of them, the analysis, takes about 1 KiB of stack per level in
// the optimised build, so 1000 levels keep the deepest walk within about
// 1 MiB, well inside any thread stack Python runs us on.
inline constexpr int kMaxExpressionHeight = 1000;

// Parses a whole OpenQASM 3 text. Errors are collected with their positions;
// the tree holds whatever parsed around them. The tree's texts are views of
// `source`, which must outlive it.
syntax::Program parse(std::string_view source);

}  // namespace palvek::qasm3
