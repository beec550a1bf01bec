"""A plain Python reading of the simulators' arithmetic, for bit-for-bit
comparison with the extension: every index visited with a test, every complex
product written out as (a·x - b·y) + (a·y + b·x)·i, sums in index order."""

import bisect
import math

MASK = (1 << 64) - 1
H = 0.7071067811865476

# Gate kinds by the name of the Circuit method that appends them.
ONE_QUBIT = {"id", "x", "y", "z", "h", "s", "sdg", "t", "tdg", "sx", "sxdg", "rx", "ry", "rz", "p", "u"}
CONTROLLED = {"cx": "x", "cy": "y", "cz": "z", "ch": "h", "csx": "sx", "crx": "rx", "cry": "ry", "crz": "rz",
              "cp": "p", "cu": "cu"}


def cmul(m, a):
    return (m[0] * a[0] - m[1] * a[1], m[0] * a[1] + m[1] * a[0])


def cadd(x, y):
    return (x[0] + y[0], x[1] + y[1])


def u_matrix(theta, phi, lam):
    c, s = math.cos(theta / 2), math.sin(theta / 2)
    pl = phi + lam
    return [(c, 0.0), (-math.cos(lam) * s, -math.sin(lam) * s),
            (math.cos(phi) * s, math.sin(phi) * s), (math.cos(pl) * c, math.sin(pl) * c)]


def matrix(name, params):
    """Row-major m00, m01, m10, m11 of a one-qubit gate (or a controlled gate's target)."""
    fixed = {
        "x": [(0.0, 0.0), (1.0, 0.0), (1.0, 0.0), (0.0, 0.0)],
        "y": [(0.0, 0.0), (0.0, -1.0), (0.0, 1.0), (0.0, 0.0)],
        "z": [(1.0, 0.0), (0.0, 0.0), (0.0, 0.0), (-1.0, 0.0)],
        "h": [(H, 0.0), (H, 0.0), (H, 0.0), (-H, 0.0)],
        "s": [(1.0, 0.0), (0.0, 0.0), (0.0, 0.0), (0.0, 1.0)],
        "sdg": [(1.0, 0.0), (0.0, 0.0), (0.0, 0.0), (0.0, -1.0)],
        "t": [(1.0, 0.0), (0.0, 0.0), (0.0, 0.0), (H, H)],
        "tdg": [(1.0, 0.0), (0.0, 0.0), (0.0, 0.0), (H, -H)],
        "sx": [(0.5, 0.5), (0.5, -0.5), (0.5, -0.5), (0.5, 0.5)],
        "sxdg": [(0.5, -0.5), (0.5, 0.5), (0.5, 0.5), (0.5, -0.5)],
    }
    if name in fixed:
        return fixed[name]
    if name in ("rx", "ry", "rz"):
        t = params[0]
        c, s = math.cos(t / 2), math.sin(t / 2)
        if name == "rx":
            return [(c, 0.0), (0.0, -s), (0.0, -s), (c, 0.0)]
        if name == "ry":
            return [(c, 0.0), (-s, -0.0), (s, 0.0), (c, 0.0)]
        return [(math.cos(-0.5 * t), math.sin(-0.5 * t)), (0.0, 0.0), (0.0, 0.0), (c, s)]
    if name == "p":
        return [(1.0, 0.0), (0.0, 0.0), (0.0, 0.0), (math.cos(params[0]), math.sin(params[0]))]
    if name == "u":
        return u_matrix(*params[:3])
    if name == "cu":
        cg, sg = math.cos(params[3]), math.sin(params[3])
        return [(x * cg - y * sg, x * sg + y * cg) for x, y in u_matrix(*params[:3])]
    raise ValueError(name)


def bit(i, q):
    return (i >> q) & 1


def mix(state, i, j, m):
    a0, a1 = state[i], state[j]
    state[i] = cadd(cmul(m[0], a0), cmul(m[1], a1))
    state[j] = cadd(cmul(m[2], a0), cmul(m[3], a1))


def apply_1q(state, q, m):
    for i in range(len(state)):
        if not bit(i, q):
            mix(state, i, i + (1 << q), m)


def apply_controlled(state, c, t, m):
    for i in range(len(state)):
        if bit(i, c) and not bit(i, t):
            mix(state, i, i + (1 << t), m)


def exchange(state, i, j):
    state[i], state[j] = state[j], state[i]


def apply_gate(state, name, qubits, params):
    if name == "id":
        return
    if name in ONE_QUBIT:
        apply_1q(state, qubits[0], matrix(name, params))
    elif name in CONTROLLED:
        apply_controlled(state, qubits[0], qubits[1], matrix(CONTROLLED[name], params))
    elif name == "swap":
        q0, q1 = qubits
        for i in range(len(state)):
            if not bit(i, q0) and bit(i, q1):
                exchange(state, i, i - (1 << q1) + (1 << q0))
    elif name == "ccx":
        q0, q1, q2 = qubits
        for i in range(len(state)):
            if bit(i, q0) and bit(i, q1) and not bit(i, q2):
                exchange(state, i, i + (1 << q2))
    elif name == "cswap":
        q0, q1, q2 = qubits
        for i in range(len(state)):
            if bit(i, q0) and not bit(i, q1) and bit(i, q2):
                exchange(state, i, i - (1 << q2) + (1 << q1))
    else:
        raise ValueError(name)


def zero_state(n):
    return [(1.0, 0.0)] + [(0.0, 0.0)] * ((1 << n) - 1)


def native_state(n, ops):
    state = zero_state(n)
    for name, qubits, params in ops:
        apply_gate(state, name, qubits, params)
    return state


def key(index, width):
    return format(index, "0%db" % width) if width else "0"


def sample_counts(state, shots, seed):
    dim = len(state)
    width = dim.bit_length() - 1
    sums, running = [], 0.0
    for re, im in state:
        running = running + (re * re + im * im)
        sums.append(running)
    counts, x = {}, seed
    for _ in range(shots):
        x = (x * 6364136223846793005 + 1442695040888963407) & MASK
        u = (x >> 11) * 2.0 ** -53
        k = min(bisect.bisect_left(sums, u), dim - 1)
        counts[key(k, width)] = counts.get(key(k, width), 0) + 1
    return counts


class Xoshiro:
    def __init__(self, seed):
        self.s = []
        for k in range(1, 5):
            z = (seed + k * 0x9E3779B97F4A7C15) & MASK
            z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
            z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
            self.s.append(z ^ (z >> 31))

    @staticmethod
    def rotl(x, r):
        return ((x << r) | (x >> (64 - r))) & MASK

    def uniform(self):
        s0, s1, s2, s3 = self.s
        out = (self.rotl((s0 + s3) & MASK, 23) + s0) & MASK
        t = (s1 << 17) & MASK
        s2 ^= s0
        s3 ^= s1
        s1 ^= s2
        s0 ^= s3
        s2 ^= t
        s3 = self.rotl(s3, 45)
        self.s = [s0, s1, s2, s3]
        return (out >> 11) * 2.0 ** -53


def depolarize(p, state, q, rng):
    u = rng.uniform()
    if u < p / 3.0:
        apply_1q(state, q, matrix("x", []))
    elif u < (p + p) / 3.0:
        apply_1q(state, q, matrix("y", []))
    elif u < p:
        apply_1q(state, q, matrix("z", []))


def damp(gamma, state, q, rng):
    p1 = 0.0
    for i in range(len(state)):
        if bit(i, q):
            p1 = p1 + (state[i][0] * state[i][0] + state[i][1] * state[i][1])
    u = rng.uniform()
    if u < p1 * gamma:
        f = math.sqrt(gamma)
        for i in range(len(state)):
            if not bit(i, q):
                j = i + (1 << q)
                state[i] = (state[j][0] * f, state[j][1] * f)
                state[j] = (0.0, 0.0)
    else:
        f = math.sqrt(1.0 - gamma) if gamma <= 1.0 else math.nan
        for i in range(len(state)):
            if bit(i, q):
                state[i] = (state[i][0] * f, state[i][1] * f)
    total = 0.0
    for re, im in state:
        total = total + (re * re + im * im)
    norm = math.sqrt(total) if total >= 0 else math.nan
    if norm > 1e-14:
        for i, (re, im) in enumerate(state):
            state[i] = (re / norm, im / norm)


def apply_channel(channel, state, q, rng):
    kind, p = channel
    (depolarize if kind == "depolarizing" else damp)(p, state, q, rng)


def noisy_run(n, ops, shots, seed, readout=None, channel_1q=None, channel_2q=None):
    """channel_*: None or ("depolarizing" | "damping", p). Returns (state, counts)."""
    rng = Xoshiro(seed)
    counts, state = {}, None
    for _ in range(max(shots, 1)):
        state = zero_state(n)
        for name, qubits, params in ops:
            apply_gate(state, name, qubits, params)
            channel = channel_1q if len(qubits) == 1 else channel_2q if len(qubits) == 2 else None
            if channel is not None:
                for q in qubits:
                    apply_channel(channel, state, q, rng)
        if shots == 0:
            break
        u, running, outcome = rng.uniform(), 0.0, len(state) - 1
        for i, (re, im) in enumerate(state):
            running = running + (re * re + im * im)
            if u < running:
                outcome = i
                break
        if readout is not None:
            for k in range(n):
                if rng.uniform() < readout:
                    outcome ^= 1 << k
        bits = format(outcome, "0%db" % n) if n else ""
        counts[bits] = counts.get(bits, 0) + 1
    return state, counts
