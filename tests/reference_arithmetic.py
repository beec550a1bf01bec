"""The arithmetic that the plain-Python readings of the simulators share: the
system's own gate matrices, the statevector kernels and the shot sampler.

Every complex number is a (re, im) pair of floats and every product and sum
is written out in the order the simulators use, so results can be compared
with ``==``. Python floats are IEEE doubles and never fuse a multiply with an
add, and ``math.cos``/``math.sin`` are the C library's, as in the extension.
"""

import bisect
import math

H = 0.7071067811865476   # the double nearest 1/sqrt(2)

ZERO = (0.0, 0.0)
ONE = (1.0, 0.0)

MASK64 = (1 << 64) - 1
LCG_MULTIPLIER = 6364136223846793005
LCG_INCREMENT = 1442695040888963407


def mul(a, b):
    return (a[0] * b[0] - a[1] * b[1], a[0] * b[1] + a[1] * b[0])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def bit(i, q):
    return (i >> q) & 1


def bit_patterns(state):
    """Exact bit patterns of a state, so that -0.0 and 0.0 differ (``==`` on
    floats would let a wrongly signed zero through)."""
    return [(float(re).hex(), float(im).hex()) for re, im in state]


# ---------------------------------------------------------------- matrices

def half_angle(theta):
    half = theta * 0.5
    return math.cos(half), math.sin(half)


def u_matrix(theta, phi, lam):
    c, s = half_angle(theta)
    pl = phi + lam
    return [(c, 0.0), (-math.cos(lam) * s, -math.sin(lam) * s), (math.cos(phi) * s, math.sin(phi) * s),
            (math.cos(pl) * c, math.sin(pl) * c)]


def common_matrix(name, params):
    """Matrices whose values the native, roqoqo and quantrs2 tables share
    (None for the others)."""
    table = {
        "x": lambda: [ZERO, ONE, ONE, ZERO],
        "y": lambda: [ZERO, (0.0, -1.0), (0.0, 1.0), ZERO],
        "z": lambda: [ONE, ZERO, ZERO, (-1.0, 0.0)],
        "s": lambda: [ONE, ZERO, ZERO, (0.0, 1.0)],
        "sdg": lambda: [ONE, ZERO, ZERO, (0.0, -1.0)],
        "t": lambda: [ONE, ZERO, ZERO, (H, H)],
        "p": lambda: [ONE, ZERO, ZERO, (math.cos(params[0]), math.sin(params[0]))],
        "u": lambda: u_matrix(*params[:3]),
        "rx": lambda: (lambda c, s: [(c, 0.0), (0.0, -s), (0.0, -s), (c, 0.0)])(*half_angle(params[0])),
    }
    return table[name]() if name in table else None


SX_HALVES = [(0.5, 0.5), (0.5, -0.5), (0.5, -0.5), (0.5, 0.5)]
SXDG_HALVES = [(0.5, -0.5), (0.5, 0.5), (0.5, 0.5), (0.5, -0.5)]


def native_matrix(name, params):
    """Row-major m00, m01, m10, m11 of a one-qubit gate (or a controlled
    gate's target) in the system's own conventions."""
    m = common_matrix(name, params)
    if m is not None:
        return m
    if name == "h":
        return [(H, 0.0), (H, 0.0), (H, 0.0), (-H, 0.0)]
    if name == "tdg":
        return [ONE, ZERO, ZERO, (H, -H)]
    if name == "sx":
        return SX_HALVES
    if name == "sxdg":
        return SXDG_HALVES
    if name == "ry":
        c, s = half_angle(params[0])
        return [(c, 0.0), (-s, -0.0), (s, 0.0), (c, 0.0)]
    if name == "rz":
        minus = -0.5 * params[0]
        plus = params[0] / 2
        return [(math.cos(minus), math.sin(minus)), ZERO, ZERO, (math.cos(plus), math.sin(plus))]
    raise KeyError(name)


# ------------------------------------------------------ statevector kernels

def zero_state(n):
    state = [ZERO] * (1 << n)
    state[0] = ONE
    return state


def mix(state, i, j, m):
    a0, a1 = state[i], state[j]
    state[i] = add(mul(m[0], a0), mul(m[1], a1))
    state[j] = add(mul(m[2], a0), mul(m[3], a1))


def apply_1q(state, q, m):
    for i in range(len(state)):
        if bit(i, q) == 0:
            mix(state, i, i | (1 << q), m)


def apply_controlled(state, c, t, m):
    for i in range(len(state)):
        if bit(i, c) == 1 and bit(i, t) == 0:
            mix(state, i, i + (1 << t), m)


def exchange(state, qualifies, partner):
    for i in range(len(state)):
        if qualifies(i):
            j = partner(i)
            state[i], state[j] = state[j], state[i]


def _set(i, q):
    return i | (1 << q)


def _clear(i, q):
    return i & ~(1 << q)


def exchange_swap(state, a, b):
    exchange(state, lambda i: bit(i, a) == 0 and bit(i, b) == 1, lambda i: _clear(_set(i, a), b))


def exchange_ccx(state, c0, c1, t):
    exchange(state, lambda i: bit(i, c0) == 1 and bit(i, c1) == 1 and bit(i, t) == 0, lambda i: _set(i, t))


def exchange_cswap(state, c, a, b):
    exchange(state, lambda i: bit(i, c) == 1 and bit(i, a) == 0 and bit(i, b) == 1,
             lambda i: _clear(_set(i, a), b))


# ------------------------------------------------------------------ sampler

def probabilities(amplitudes):
    return [re * re + im * im for re, im in amplitudes]


def sample_counts(amplitudes, shots, seed):
    dim = len(amplitudes)
    n = dim.bit_length() - 1
    cumulative = []
    total = 0.0
    for re, im in amplitudes:
        total = total + (re * re + im * im)
        cumulative.append(total)
    counts = {}
    x = seed
    for _ in range(shots):
        x = (x * LCG_MULTIPLIER + LCG_INCREMENT) & MASK64
        u = (x >> 11) * 2.0 ** -53
        k = min(bisect.bisect_left(cumulative, u), dim - 1)
        key = format(k, "b").zfill(n)
        counts[key] = counts.get(key, 0) + 1
    return counts
