#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "palvek/circuit.hpp"
#include "palvek/parse_error.hpp"
#include "palvek/py/error.hpp"

namespace palvek::py {

struct SourceText {
    std::string text;
    // Whether a removed line included "stdgates.inc", whose gates the
    // OpenQASM 3 front end then binds as if the line had stayed.
    bool removed_standard_gates = false;
};

// The source split at "\n" (a "\r" before it dropped), without the lines
// that begin, after White_Space, with "include", joined again with "\n".
SourceText remove_include_lines(std::string_view source);

// True when the text begins, after White_Space, with "OPENQASM 3".
bool is_openqasm3(std::string_view text);

// The OpenQASM source entry shared by every function that takes source text:
// include lines removed, then the front end chosen by the version header.
// A ParseError becomes the ValueError carrying its display text.
Result<palvek::Circuit> parse_source(std::string_view source);

}  // namespace palvek::py
