"""A plain-Python reading of the density-matrix, roqoqo-matrix and
quantrs2-matrix simulators and of the shared shot sampler.

Every complex number is a (re, im) pair of floats and every product and sum
is written out in the order the simulators use, so results can be compared
with ``==``. Python floats are IEEE doubles and never fuse a multiply with an
add, and ``math.cos``/``math.sin`` are the C library's, as in the extension.
"""

import bisect
import math

H = 0.7071067811865476   # the double nearest 1/sqrt(2)
K = 0.7071067811865475   # one unit in the last place below H

ZERO = (0.0, 0.0)
ONE = (1.0, 0.0)

ONE_QUBIT = ("id", "x", "y", "z", "h", "s", "sdg", "t", "tdg", "sx", "sxdg", "rx", "ry", "rz", "p", "u")
CONTROLLED = ("cx", "cy", "cz", "ch", "csx", "crx", "cry", "crz", "cp", "cu")
TARGET_OF = {"cx": "x", "cy": "y", "cz": "z", "ch": "h", "csx": "sx", "crx": "rx", "cry": "ry", "crz": "rz",
             "cp": "p", "cu": "u"}


def mul(a, b):
    return (a[0] * b[0] - a[1] * b[1], a[0] * b[1] + a[1] * b[0])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def mul_conj(a, u):
    """a times the conjugate of u."""
    return (a[0] * u[0] + a[1] * u[1], a[1] * u[0] - a[0] * u[1])


def bit(i, q):
    return (i >> q) & 1


# ---------------------------------------------------------------- matrices

def _half(theta):
    half = theta * 0.5
    return math.cos(half), math.sin(half)


def u_matrix(theta, phi, lam):
    c, s = _half(theta)
    pl = phi + lam
    return [(c, 0.0), (-math.cos(lam) * s, -math.sin(lam) * s), (math.cos(phi) * s, math.sin(phi) * s),
            (math.cos(pl) * c, math.sin(pl) * c)]


def _common(name, params):
    """Matrices whose values the three tables share (None for the others)."""
    table = {
        "x": lambda: [ZERO, ONE, ONE, ZERO],
        "y": lambda: [ZERO, (0.0, -1.0), (0.0, 1.0), ZERO],
        "z": lambda: [ONE, ZERO, ZERO, (-1.0, 0.0)],
        "s": lambda: [ONE, ZERO, ZERO, (0.0, 1.0)],
        "sdg": lambda: [ONE, ZERO, ZERO, (0.0, -1.0)],
        "t": lambda: [ONE, ZERO, ZERO, (H, H)],
        "p": lambda: [ONE, ZERO, ZERO, (math.cos(params[0]), math.sin(params[0]))],
        "u": lambda: u_matrix(*params[:3]),
        "rx": lambda: (lambda c, s: [(c, 0.0), (0.0, -s), (0.0, -s), (c, 0.0)])(*_half(params[0])),
    }
    return table[name]() if name in table else None


SX_HALVES = [(0.5, 0.5), (0.5, -0.5), (0.5, -0.5), (0.5, 0.5)]
SXDG_HALVES = [(0.5, -0.5), (0.5, 0.5), (0.5, 0.5), (0.5, -0.5)]


def native_matrix(name, params):
    m = _common(name, params)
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
        c, s = _half(params[0])
        return [(c, 0.0), (-s, -0.0), (s, 0.0), (c, 0.0)]
    if name == "rz":
        minus = -0.5 * params[0]
        plus = params[0] / 2
        return [(math.cos(minus), math.sin(minus)), ZERO, ZERO, (math.cos(plus), math.sin(plus))]
    raise KeyError(name)


def _ry_plus_zero(theta):
    c, s = _half(theta)
    return [(c, 0.0), (-s, 0.0), (s, 0.0), (c, 0.0)]


def roqoqo_matrix(name, params):
    m = _common(name, params)
    if m is not None:
        return m
    if name == "h":
        return [(K, 0.0), (K, 0.0), (K, 0.0), (-K, 0.0)]
    if name == "tdg":  # conjugate transpose of T
        t = _common("t", params)
        return [(t[0][0], -t[0][1]), (t[2][0], -t[2][1]), (t[1][0], -t[1][1]), (t[3][0], -t[3][1])]
    if name == "sx":
        return [(H, 0.0), (0.0, -H), (0.0, -H), (H, 0.0)]
    if name == "sxdg":
        return [(H, 0.0), (0.0, H), (0.0, H), (H, 0.0)]
    if name == "ry":
        return _ry_plus_zero(params[0])
    if name == "rz":
        c, s = _half(params[0])
        return [(c, -s), ZERO, ZERO, (c, s)]
    raise KeyError(name)


def roqoqo_target(name, params):
    if name == "ch":
        return roqoqo_matrix("h", params)
    if name == "csx":
        return SX_HALVES
    return roqoqo_matrix(TARGET_OF[name], params)


def roqoqo_matrix_4x4(name, params):
    m = [[ZERO] * 4 for _ in range(4)]
    if name == "cx":
        m[0][0] = m[1][1] = m[2][3] = m[3][2] = ONE
    elif name == "cy":
        m[0][0] = m[1][1] = ONE
        m[2][3] = (0.0, -1.0)
        m[3][2] = (0.0, 1.0)
    elif name == "cz":
        m[0][0] = m[1][1] = m[2][2] = ONE
        m[3][3] = (-1.0, 0.0)
    elif name == "cp":
        m[0][0] = m[1][1] = m[2][2] = ONE
        m[3][3] = (math.cos(params[0]), math.sin(params[0]))
    elif name == "swap":
        m[0][0] = m[1][2] = m[2][1] = m[3][3] = ONE
    return m


def roqoqo_matrix_ccx():
    m = [[ZERO] * 8 for _ in range(8)]
    for r in range(8):
        m[r][r if r < 6 else 13 - r] = ONE
    return m


def quantrs2_matrix(name, params):
    m = _common(name, params)
    if m is not None:
        return m
    if name == "id":
        return [ONE, ZERO, ZERO, ONE]
    if name == "h":
        return [(K, 0.0), (K, 0.0), (K, 0.0), (-K, 0.0)]
    if name == "tdg":
        return [ONE, ZERO, ZERO, (H, -H)]
    if name == "sx":
        return SX_HALVES
    if name == "sxdg":
        return SXDG_HALVES
    if name == "ry":
        return _ry_plus_zero(params[0])
    if name == "rz":
        plus = params[0] * 0.5
        minus = params[0] * -0.5
        return [(math.cos(plus), math.sin(plus)), ZERO, ZERO, (math.cos(minus), math.sin(minus))]
    raise KeyError(name)


# ------------------------------------------------------ statevector kernels

def apply_1q(state, q, m):
    for i in range(len(state)):
        if bit(i, q) == 0:
            j = i | (1 << q)
            a0, a1 = state[i], state[j]
            state[i] = add(mul(m[0], a0), mul(m[1], a1))
            state[j] = add(mul(m[2], a0), mul(m[3], a1))


def apply_controlled(state, c, t, m):
    for i in range(len(state)):
        if bit(i, c) == 1 and bit(i, t) == 0:
            j = i + (1 << t)
            a0, a1 = state[i], state[j]
            state[i] = add(mul(m[0], a0), mul(m[1], a1))
            state[j] = add(mul(m[2], a0), mul(m[3], a1))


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


def apply_dense(state, qubits, m):
    """Groups formed by setting bits; all reads first, rows written in order,
    each row summed from +0 over every column."""
    size = 1 << len(qubits)
    mask = 0
    for q in qubits:
        mask |= 1 << q
    for base in range(len(state)):
        if base & mask:
            continue
        idx = []
        for r in range(size):
            i = base
            for j, q in enumerate(qubits):
                if (r >> (len(qubits) - 1 - j)) & 1:
                    i |= 1 << q
            idx.append(i)
        x = [state[i] for i in idx]
        for r in range(size):
            acc = (0.0, 0.0)
            for c in range(size):
                acc = add(acc, mul(m[r][c], x[c]))
            state[idx[r]] = acc


# ---------------------------------------------------------------- backends

def initial_state(n):
    state = [ZERO] * (1 << n)
    state[0] = ONE
    return state


def roqoqo_run(n, ops):
    state = initial_state(n)
    for name, qubits, params in ops:
        if name == "id":
            continue
        if name in ONE_QUBIT:
            apply_1q(state, qubits[0], roqoqo_matrix(name, params))
        elif name in ("cx", "cy", "cz", "cp", "swap"):
            apply_dense(state, qubits[:2], roqoqo_matrix_4x4(name, params))
        elif name == "ccx":
            apply_dense(state, qubits[:3], roqoqo_matrix_ccx())
        elif name == "cswap":
            exchange_cswap(state, *qubits[:3])
        else:
            apply_controlled(state, qubits[0], qubits[1], roqoqo_target(name, params))
    return state


def quantrs2_run(n, ops):
    state = initial_state(n)
    for name, qubits, params in ops:
        if name in ONE_QUBIT:
            apply_1q(state, qubits[0], quantrs2_matrix(name, params))
        elif name in CONTROLLED:
            apply_controlled(state, qubits[0], qubits[1], quantrs2_matrix(TARGET_OF[name], params))
        elif name == "swap":
            exchange_swap(state, *qubits[:2])
        elif name == "ccx":
            exchange_ccx(state, *qubits[:3])
        elif name == "cswap":
            exchange_cswap(state, *qubits[:3])
    return state


# ------------------------------------------------------------ density matrix

def dm_apply_1q(rho, dim, q, u):
    dm_apply_controlled(rho, dim, None, q, u)


def dm_apply_controlled(rho, dim, c, t, u):
    """c None: a plain single-qubit gate (both sides always transformed)."""
    m = 1 << t
    for r in range(dim):
        if bit(r, t):
            continue
        for s in range(dim):
            if bit(s, t):
                continue
            left = c is None or bit(r, c) == 1
            right = c is None or bit(s, c) == 1
            if not left and not right:
                continue
            b = [rho[r * dim + s], rho[r * dim + s + m], rho[(r + m) * dim + s], rho[(r + m) * dim + s + m]]
            if left:
                b = [add(mul(u[0], b[0]), mul(u[1], b[2])), add(mul(u[0], b[1]), mul(u[1], b[3])),
                     add(mul(u[2], b[0]), mul(u[3], b[2])), add(mul(u[2], b[1]), mul(u[3], b[3]))]
            if right:
                b = [add(mul_conj(b[0], u[0]), mul_conj(b[1], u[1])), add(mul_conj(b[0], u[2]), mul_conj(b[1], u[3])),
                     add(mul_conj(b[2], u[0]), mul_conj(b[3], u[1])), add(mul_conj(b[2], u[2]), mul_conj(b[3], u[3]))]
            rho[r * dim + s], rho[r * dim + s + m], rho[(r + m) * dim + s], rho[(r + m) * dim + s + m] = b


def dm_permute(rho, dim, native_exchange):
    """rho(r, c) -> rho(pi(r), pi(c)), pi being the permutation that the
    native amplitude exchange performs (read off a list of indices)."""
    pi = list(range(dim))
    native_exchange(pi)
    old = list(rho)
    for r in range(dim):
        for c in range(dim):
            rho[r * dim + c] = old[pi[r] * dim + pi[c]]


def density_matrix_run(n, ops):
    dim = 1 << n
    rho = [ZERO] * (dim * dim)
    rho[0] = ONE
    x = native_matrix("x", [])
    for name, qubits, params in ops:
        if name == "id":
            continue
        if name in ONE_QUBIT:
            dm_apply_1q(rho, dim, qubits[0], native_matrix(name, params))
        elif name in CONTROLLED:
            dm_apply_controlled(rho, dim, qubits[0], qubits[1], native_matrix(TARGET_OF[name], params))
        elif name == "swap":
            a, b = qubits[:2]
            dm_apply_controlled(rho, dim, a, b, x)
            dm_apply_controlled(rho, dim, b, a, x)
            dm_apply_controlled(rho, dim, a, b, x)
        elif name == "ccx":
            dm_permute(rho, dim, lambda v: exchange_ccx(v, *qubits[:3]))
        elif name == "cswap":
            dm_permute(rho, dim, lambda v: exchange_cswap(v, *qubits[:3]))
    p = []
    for i in range(dim):
        re = rho[i * dim + i][0]
        p.append(re if re > 0.0 else 0.0)
    total = 0.0
    for v in p:
        total += v
    return [(math.sqrt(v / total), 0.0) for v in p]


# ------------------------------------------------------------------ sampler

MASK64 = (1 << 64) - 1
LCG_MULTIPLIER = 6364136223846793005
LCG_INCREMENT = 1442695040888963407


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
