"""Seeded random circuits for the bit-for-bit reference tests."""

import math
import random

import palvantoreth as pv

# Method name, number of qubits, number of angles.
GATES = [
    ("id", 1, 0), ("x", 1, 0), ("y", 1, 0), ("z", 1, 0), ("h", 1, 0), ("s", 1, 0), ("sdg", 1, 0),
    ("t", 1, 0), ("tdg", 1, 0), ("sx", 1, 0), ("sxdg", 1, 0), ("rx", 1, 1), ("ry", 1, 1), ("rz", 1, 1),
    ("p", 1, 1), ("u", 1, 3), ("cx", 2, 0), ("cy", 2, 0), ("cz", 2, 0), ("ch", 2, 0), ("csx", 2, 0),
    ("crx", 2, 1), ("cry", 2, 1), ("crz", 2, 1), ("cp", 2, 1), ("cu", 2, 4), ("swap", 2, 0),
    ("ccx", 3, 0), ("cswap", 3, 0),
]

# Angles whose signs and special values reach the signed zeros of the tables.
SPECIAL_ANGLES = [0.0, -0.0, math.pi, -math.pi, math.pi / 2, -math.pi / 4, 2 * math.pi]


def random_ops(rng, num_qubits, count, repeat_chance=0.1):
    """(name, qubits, params) triples. Operands are distinct unless the
    circuit is too narrow or the draw asks for a repeated qubit."""
    ops = []
    for _ in range(count):
        name, arity, num_params = rng.choice(GATES)
        if arity > num_qubits or rng.random() < repeat_chance:
            qubits = [rng.randrange(num_qubits) for _ in range(arity)]
        else:
            qubits = rng.sample(range(num_qubits), arity)
        params = [rng.choice(SPECIAL_ANGLES) if rng.random() < 0.2 else rng.uniform(-7.0, 7.0)
                  for _ in range(num_params)]
        ops.append((name, qubits, params))
    return ops


def build(num_qubits, ops):
    circuit = pv.Circuit(num_qubits)
    for name, qubits, params in ops:
        getattr(circuit, name)(*params, *qubits)
    return circuit


def cases(count, seed_base):
    """(seed, num_qubits, ops) for `count` circuits of one to five qubits."""
    out = []
    for k in range(count):
        rng = random.Random(seed_base + k)
        n = 1 + k % 5
        out.append((seed_base + k, n, random_ops(rng, n, rng.randrange(5, 40))))
    return out
