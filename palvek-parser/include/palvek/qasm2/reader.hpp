#pragma once

#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace palvek::qasm2 {

// Why the reader refused a text; the enumerator name is the user-visible text.
enum class ReaderError : std::uint8_t {
    MissingSemicolon,
    UnsupportedVersion,
    SourceError,
    MissingReal,
    MissingInt,
    MissingIdentifier,
    MissingVersion,
};

std::string_view reader_error_name(ReaderError error);

// A single qubit `name[index]` or, without an index, a whole register.
struct Argument {
    std::string name;
    std::optional<std::int32_t> index;

    friend bool operator==(const Argument&, const Argument&) = default;
};

struct QuantumRegister {
    std::string name;
    std::int32_t size;
};

struct ClassicalRegister {
    std::string name;
    std::int32_t size;
};

struct Barrier {
    Argument argument;
};

struct Reset {
    Argument argument;
};

struct Measure {
    Argument source;
    Argument target;
};

// Parameters stay text: every token of a parameter written with one blank on
// each side, for the expression evaluator to read.
struct GateApplication {
    std::string name;
    std::vector<Argument> arguments;
    std::vector<std::string> params;
};

struct OpaqueDeclaration {
    std::string name;
    std::vector<Argument> arguments;
    std::vector<std::string> param_names;
};

struct GateDefinition {
    std::string name;
    std::vector<std::string> qubit_names;
    std::vector<std::string> param_names;
    std::vector<GateApplication> body;
};

struct Conditional;

using Statement = std::variant<QuantumRegister, ClassicalRegister, Barrier, Reset, Measure, GateApplication,
                               OpaqueDeclaration, GateDefinition, Conditional>;

struct Condition {
    std::string register_name;
    std::int32_t value;
};

// `if (c == v) statement`. Nested conditionals are kept flat, outermost
// condition first, so that neither reading nor destroying a long chain of
// them recurses.
struct Conditional {
    std::vector<Condition> conditions;
    std::unique_ptr<Statement> statement;  // never itself a Conditional
};

// A deque: statements are never moved once read, however many there are.
using Program = std::deque<Statement>;

// Reads OpenQASM 2.0 text: strips comments, inserts include files (one level,
// looked up in `include_dir`), tokenizes and parses. The first error ends the
// read.
std::expected<Program, ReaderError> read_qasm2(std::string_view source, std::string_view include_dir);

// Reads an already preprocessed text.
std::expected<Program, ReaderError> parse_program(std::string_view text);

}  // namespace palvek::qasm2
