#pragma once

#include <cstdint>

#include "palvek/circuit.hpp"

namespace palvek {

// The sign of the rotation about Z that a circuit was written for.
enum class Convention : std::uint8_t {
    Standard,  // RZ(λ) = diag(e^{-iλ/2}, e^{+iλ/2}): the native backend, roqoqo
    Reversed,  // RZ(λ) = diag(e^{+iλ/2}, e^{-iλ/2}): quantrs2
};

// Rewrites `circuit`, written for `from`, into the equivalent circuit for `to`.
//
// Equal conventions give an exact copy, qubit labels included. Otherwise the
// result has a fresh unlabelled table of the same size, and the Z-rotation
// angles of every RZ, P, CRZ and CP, φ and λ of U and φ, λ and γ of CU have
// their sign bits flipped; everything else is copied as it is. The rewrite is
// its own inverse, bit for bit.
//
// Throws std::logic_error, before building anything, if an operation of one
// of those kinds carries fewer parameters than its kind uses; validated
// circuits and the Python builder never produce one.
Circuit normalize_circuit(const Circuit& circuit, Convention from, Convention to);

}  // namespace palvek
