#pragma once

#include <cstdint>
#include <string>

namespace palvek {

// What either OpenQASM front end returns when the source cannot become a
// valid circuit.
struct ParseError {
    enum class Kind : std::uint8_t { Syntax, UndeclaredRegister, UnknownGate, InvalidParam };
    Kind kind;
    std::string detail;

    static ParseError syntax(std::string detail) { return {Kind::Syntax, std::move(detail)}; }
    static ParseError undeclared_register(std::string detail) { return {Kind::UndeclaredRegister, std::move(detail)}; }
    static ParseError unknown_gate(std::string detail) { return {Kind::UnknownGate, std::move(detail)}; }
    static ParseError invalid_param(std::string detail) { return {Kind::InvalidParam, std::move(detail)}; }

    // The kind's fixed prefix followed by the detail, as "unknown gate: foo".
    std::string display() const;

    friend bool operator==(const ParseError&, const ParseError&) = default;
};

}  // namespace palvek
