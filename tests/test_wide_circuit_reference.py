"""Circuits wider than the simulators' cache blocks, checked bit for bit
against digests of the results that the one-gate-at-a-time kernels gave.

The plain-Python readings are too slow at 17 qubits and more, so these cases
pin the exact bit patterns instead: each digest is the SHA-256 of the final
amplitudes (and of the sorted counts) recorded from the unblocked simulators.
The circuits mix gates on the lowest and the highest qubits, repeat qubits
within an operation, and use every gate kind, so that any regrouping of the
passes over memory that changes a single rounding shows up here."""

import hashlib
import os
import random
import struct
import subprocess
import sys

import pytest

import palvantoreth as pv
from random_circuits import GATES, SPECIAL_ANGLES, build


def wide_ops(num_qubits, seed, rounds=3):
    """A layer of U gates that makes every amplitude non-trivial, then every
    gate kind `rounds` times in a shuffled order, its qubits drawn from the
    lowest five, from the highest five, from both or from all, now and then
    repeated."""
    rng = random.Random(seed)
    low = list(range(5))
    high = list(range(num_qubits - 5, num_qubits))
    everywhere = list(range(num_qubits))
    ops = [("u", [q], [rng.uniform(-3.0, 3.0) for _ in range(3)]) for q in everywhere]
    for _ in range(rounds):
        kinds = list(GATES)
        rng.shuffle(kinds)
        for name, arity, num_params in kinds:
            pool = rng.choice([low, high, low + high, low + high, everywhere])
            if rng.random() < 0.12:
                qubits = [rng.choice(pool) for _ in range(arity)]
            else:
                qubits = rng.sample(pool, arity)
            params = [rng.choice(SPECIAL_ANGLES) if rng.random() < 0.2 else rng.uniform(-7.0, 7.0)
                      for _ in range(num_params)]
            ops.append((name, qubits, params))
            # Runs of one-qubit gates on one high qubit, then on one low qubit.
            if rng.random() < 0.2:
                q = rng.choice(high + low)
                ops += [("h", [q], []), ("rz", [q], [rng.uniform(-3.0, 3.0)]), ("sx", [q], [])]
    return ops


def sha256(data):
    return hashlib.sha256(data).hexdigest()[:24]


def doubles(values):
    return struct.pack(f"<{len(values)}d", *values)


def digest(result):
    """Digests of the amplitudes, the probabilities and the sorted counts."""
    amplitudes = [part for amplitude in result.statevector for part in amplitude]
    return (sha256(doubles(amplitudes)), sha256(doubles(result.probabilities)),
            sha256(repr(sorted(result.counts.items())).encode()))


NOISE = {
    "depolarizing": dict(depolarizing_1q=0.3, depolarizing_2q=0.6),
    "damping": dict(depolarizing_1q=0.2, amplitude_damping=0.15, readout_error=0.05),
}

# (backend or noise model, qubits, circuit seed, shots): digests.
EXPECTED = {
    ('native', 17, 1, 300): ('e7758faa63e003abb59e28d8', '1a7801d0feabc59fc89258a6', '989fe43b07c9a6113afb8b5f'),
    ('native', 20, 2, 300): ('208d5059b7de65138655376b', '2b071f28a004b8d4e10a5570', '2af3d0d405513f1c09239f78'),
    ('roqoqo', 17, 3, 300): ('50fb39798dc73adfaa1b89d3', 'e09e753c1d3e9e3bf2ff86e6', '8d480f2602a153a67d1f5a36'),
    ('roqoqo', 19, 4, 300): ('3de71af555a29c2df19ab045', 'ba90ff681175b47a352e5e44', '8f0c273c00b6104647e724d8'),
    ('quantrs2', 17, 5, 300): ('19daa0a3e7b92a6ab8031293', '468a785b5d4f8b310dd70be9', '1e2095805e21eb29ff1268a7'),
    ('quantrs2', 19, 6, 300): ('d4aecdd831ed3ea4376b6749', 'd368d2428ef2a916023ce36f', 'a5d37c0520554bcd2e6a225c'),
    ('depolarizing', 17, 7, 3): ('3e13d7b6dbca1c155094ae33', '9307ec2cbf7337432ba4d91d', '279555ad85f403af124b6c76'),
    ('depolarizing', 18, 8, 0): ('0660e35633987877a4453701', '79b40c349a7ec3b542212033', '4f53cda18c2baa0c0354bb5f'),
    ('damping', 17, 9, 2): ('27e3e065cce2ef3a3cf4cf28', '8933c582c38a16a643f61501', '2ebff0cce5c9ee7620fca367'),
}

CASES = [("native", 17, 1, 300), ("native", 20, 2, 300), ("roqoqo", 17, 3, 300), ("roqoqo", 19, 4, 300),
         ("quantrs2", 17, 5, 300), ("quantrs2", 19, 6, 300), ("depolarizing", 17, 7, 3),
         ("depolarizing", 18, 8, 0), ("damping", 17, 9, 2)]


def run_case(backend, num_qubits, seed, shots):
    circuit = build(num_qubits, wide_ops(num_qubits, seed))
    if backend in NOISE:
        return pv.run(circuit, shots=shots, seed=seed, **NOISE[backend])
    return pv.run(circuit, shots=shots, seed=seed, backend=backend)


@pytest.mark.parametrize("case", CASES, ids=lambda case: "-".join(map(str, case)))
def test_wide_circuit_matches_the_recorded_bits(case):
    assert digest(run_case(*case)) == EXPECTED[case]


@pytest.mark.parametrize("variant", ["sse2", "avx2"])
def test_narrower_kernel_variants_give_the_same_bits(variant):
    # The kernels pick their instruction set once per process, so a forced
    # narrower one needs a process of its own; a processor without it runs
    # the next narrower one.
    env = dict(os.environ, PALVEK_SIMD=variant)
    env["PYTHONPATH"] = os.pathsep.join(filter(None, [os.path.dirname(__file__), env.get("PYTHONPATH")]))
    printed = subprocess.run([sys.executable, __file__], env=env, capture_output=True, text=True, check=True).stdout
    assert printed == "".join(f"    {case!r}: {EXPECTED[case]!r},\n" for case in CASES)


if __name__ == "__main__":
    # Prints the table above from the build at hand.
    for case in CASES:
        print(f"    {case!r}: {digest(run_case(*case))!r},")
