#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palvek/backend.hpp"
#include "palvek/circuit.hpp"

namespace palvek {

// The result of one convention check.
struct CheckPass {
    friend bool operator==(const CheckPass&, const CheckPass&) = default;
};

// A phase or relation check measured a ratio or fidelity off its reference:
// the backend's own gate set contradicts a claim it should satisfy.
struct CheckFail {
    std::string expected_text;
    std::string actual_text;
    friend bool operator==(const CheckFail&, const CheckFail&) = default;
};

// A qubit-order check found another amplitude than the reference: a
// different, self-consistent numbering of the qubits, not a defect.
struct CheckDiffers {
    std::string expected_text;
    std::string actual_text;
    friend bool operator==(const CheckDiffers&, const CheckDiffers&) = default;
};

// The check could not be made: the backend failed, or its statevector was too
// short or degenerate.
struct CheckSkip {
    std::string reason;
    friend bool operator==(const CheckSkip&, const CheckSkip&) = default;
};

using CheckStatus = std::variant<CheckPass, CheckFail, CheckDiffers, CheckSkip>;

struct CheckOutcome {
    CheckStatus status;
    std::string_view name;       // what the check tests, as "T² = S (fidelity = 1)"
    std::string_view dimension;  // "Rz sign", "T gate", "S gate", "P vs Rz" or "Endianness"
};

inline constexpr std::size_t kConventionCheckCount = 12;

// Runs the twelve phase and qubit-order checks against `backend`, in their
// fixed order. Never fails as a whole: a backend error or an unusable
// statevector turns only the check concerned into a skip.
std::vector<CheckOutcome> check_conventions(const Backend& backend);

// The building blocks of the checks, each running its circuits with zero shots
// and seed 0.

// The final amplitudes, or the backend error's display text.
std::expected<std::vector<Complex>, std::string> run_statevector(const Backend& backend, const Circuit& circuit);

// Compares sv[1] / sv[0] with `reference`; blind to normalisation and to a
// global phase.
CheckOutcome check_ratio(const Backend& backend, std::string_view name, std::string_view dimension, Circuit circuit,
                         Complex reference);

// Compares the unnormalised fidelity |⟨a|b⟩|² of the two final states with
// `reference`.
CheckOutcome check_fidelity(const Backend& backend, std::string_view name, std::string_view dimension, Circuit a,
                            Circuit b, double reference);

// Expects amplitude 1 at basis index `index`.
CheckOutcome check_index(const Backend& backend, std::string_view name, Circuit circuit, std::size_t index);

// Expects sv[3] = 1 and sv[1] = 0; entries past the end read as zero.
CheckOutcome check_pair(const Backend& backend, std::string_view name, Circuit circuit);

// Puts qubits 0 and 1 of `circuit` into |+⟩.
void prepare_plus_plus(Circuit& circuit);

// Texts of the measured and reference values.

// Fixed-point text with `digits` digits after the point, correctly rounded
// from the double's exact binary value with ties to even; a negative value,
// negative zero included, begins with "-"; "NaN", "inf" and "-inf".
std::string format_fixed(double value, int digits);

// "re±imi": a sign only for a real part below zero, then the magnitude; "-"
// or "+" for the imaginary part, then its magnitude. A negative zero is not
// below zero, so it keeps its sign inside the magnitude ("+-0.0000i").
std::string format_complex(Complex value, int digits);

}  // namespace palvek
