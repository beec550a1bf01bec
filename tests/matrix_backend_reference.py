"""A plain-Python reading of the density-matrix, roqoqo-matrix and
quantrs2-matrix simulators, in the arithmetic of ``reference_arithmetic``."""

import math

from reference_arithmetic import (H, ONE, SX_HALVES, ZERO, add, apply_1q, apply_controlled, bit,
                                  common_matrix, exchange_ccx, exchange_cswap, exchange_swap, half_angle, mul,
                                  native_matrix, zero_state)

K = 0.7071067811865475   # one unit in the last place below the double nearest 1/sqrt(2)

ONE_QUBIT = ("id", "x", "y", "z", "h", "s", "sdg", "t", "tdg", "sx", "sxdg", "rx", "ry", "rz", "p", "u")
CONTROLLED = ("cx", "cy", "cz", "ch", "csx", "crx", "cry", "crz", "cp", "cu")
TARGET_OF = {"cx": "x", "cy": "y", "cz": "z", "ch": "h", "csx": "sx", "crx": "rx", "cry": "ry", "crz": "rz",
             "cp": "p", "cu": "u"}


def mul_conj(a, u):
    """a times the conjugate of u."""
    return (a[0] * u[0] + a[1] * u[1], a[1] * u[0] - a[0] * u[1])


# ---------------------------------------------------------------- matrices

def _ry_plus_zero(theta):
    c, s = half_angle(theta)
    return [(c, 0.0), (-s, 0.0), (s, 0.0), (c, 0.0)]


def roqoqo_matrix(name, params):
    m = common_matrix(name, params)
    if m is not None:
        return m
    if name == "h":
        return [(K, 0.0), (K, 0.0), (K, 0.0), (-K, 0.0)]
    if name == "tdg":  # conjugate transpose of T
        t = common_matrix("t", params)
        return [(t[0][0], -t[0][1]), (t[2][0], -t[2][1]), (t[1][0], -t[1][1]), (t[3][0], -t[3][1])]
    if name == "sx":
        return [(H, 0.0), (0.0, -H), (0.0, -H), (H, 0.0)]
    if name == "sxdg":
        return [(H, 0.0), (0.0, H), (0.0, H), (H, 0.0)]
    if name == "ry":
        return _ry_plus_zero(params[0])
    if name == "rz":
        c, s = half_angle(params[0])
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
    """The native matrices but for an explicit identity, roqoqo's Hadamard
    constant, RY with +0.0 and RZ with the reversed sign."""
    if name == "id":
        return [ONE, ZERO, ZERO, ONE]
    if name == "h":
        return [(K, 0.0), (K, 0.0), (K, 0.0), (-K, 0.0)]
    if name == "ry":
        return _ry_plus_zero(params[0])
    if name == "rz":
        plus = params[0] * 0.5
        minus = params[0] * -0.5
        return [(math.cos(plus), math.sin(plus)), ZERO, ZERO, (math.cos(minus), math.sin(minus))]
    return native_matrix(name, params)


# ------------------------------------------------------ statevector kernels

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

def roqoqo_run(n, ops):
    state = zero_state(n)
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
    state = zero_state(n)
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
