"""A plain Python reading of the native and noisy simulators, for bit-for-bit
comparison with the extension, in the arithmetic of ``reference_arithmetic``:
every index visited with a test, sums in index order."""

import math

from reference_arithmetic import (MASK64, apply_1q, apply_controlled, bit, exchange_ccx, exchange_cswap,
                                  exchange_swap, native_matrix, u_matrix, zero_state)

# Gate kinds by the name of the Circuit method that appends them.
ONE_QUBIT = {"id", "x", "y", "z", "h", "s", "sdg", "t", "tdg", "sx", "sxdg", "rx", "ry", "rz", "p", "u"}
CONTROLLED = {"cx": "x", "cy": "y", "cz": "z", "ch": "h", "csx": "sx", "crx": "rx", "cry": "ry", "crz": "rz",
              "cp": "p", "cu": "cu"}


def matrix(name, params):
    """Row-major m00, m01, m10, m11 of a one-qubit gate, or of a controlled
    gate's target; CU's target carries its global phase."""
    if name == "cu":
        cg, sg = math.cos(params[3]), math.sin(params[3])
        return [(x * cg - y * sg, x * sg + y * cg) for x, y in u_matrix(*params[:3])]
    return native_matrix(name, params)


def apply_gate(state, name, qubits, params):
    if name == "id":
        return
    if name in ONE_QUBIT:
        apply_1q(state, qubits[0], matrix(name, params))
    elif name in CONTROLLED:
        apply_controlled(state, qubits[0], qubits[1], matrix(CONTROLLED[name], params))
    elif name == "swap":
        exchange_swap(state, *qubits)
    elif name == "ccx":
        exchange_ccx(state, *qubits)
    elif name == "cswap":
        exchange_cswap(state, *qubits)
    else:
        raise ValueError(name)


def native_state(n, ops):
    state = zero_state(n)
    for name, qubits, params in ops:
        apply_gate(state, name, qubits, params)
    return state


class Xoshiro:
    def __init__(self, seed):
        self.s = []
        for k in range(1, 5):
            z = (seed + k * 0x9E3779B97F4A7C15) & MASK64
            z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
            z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
            self.s.append(z ^ (z >> 31))

    @staticmethod
    def rotl(x, r):
        return ((x << r) | (x >> (64 - r))) & MASK64

    def uniform(self):
        s0, s1, s2, s3 = self.s
        out = (self.rotl((s0 + s3) & MASK64, 23) + s0) & MASK64
        t = (s1 << 17) & MASK64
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
