#pragma once

#include "palvek/backend.hpp"

namespace palvek {

// Complex arithmetic with every real product rounded on its own. The build
// forbids contracting these into fused multiply-adds, so results do not depend
// on the instruction set.

inline Complex cmul(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

inline Complex cadd(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }

// a·conj(u), written out rather than conjugating u first so that no negated
// zero enters the sums.
inline Complex cmul_conj(Complex a, Complex u) { return {a.re * u.re + a.im * u.im, a.im * u.re - a.re * u.im}; }

}  // namespace palvek
