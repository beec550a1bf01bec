"""The extension's native and noisy backends and its shot sampler against a
plain Python reading of their arithmetic, bit for bit, on seeded random
circuits of one to five qubits (repeated qubits included)."""

import math
import random

import pytest

import palvantoreth as pv
import statevector_reference as ref
from random_circuits import GATES as GATE_SHAPES
from reference_arithmetic import bit_patterns as bits, probabilities, sample_counts

# Circuit method: (number of angles, number of qubits).
GATES = {name: (angles, arity) for name, arity, angles in GATE_SHAPES}
SPECIAL_ANGLES = [0.0, -0.0, math.pi, -math.pi / 2, 1e-300, 4 * math.pi]


def random_angle(rng):
    return rng.choice(SPECIAL_ANGLES) if rng.random() < 0.15 else rng.uniform(-7.0, 7.0)


def random_circuit(n, seed, length=40):
    """A pv.Circuit and the same operations for the reference."""
    rng = random.Random(seed)
    circuit, ops = pv.Circuit(n), []
    for _ in range(length):
        name = rng.choice(sorted(GATES))
        angles, arity = GATES[name]
        # Mostly distinct operands; now and then a repeated one.
        if rng.random() < 0.1:
            qubits = [rng.randrange(n) for _ in range(arity)]
        else:
            qubits = rng.sample(range(n), arity) if arity <= n else [rng.randrange(n) for _ in range(arity)]
        params = [random_angle(rng) for _ in range(angles)]
        getattr(circuit, name)(*params, *qubits)
        ops.append((name, qubits, params))
    return circuit, ops


CASES = [(n, seed) for n in range(1, 6) for seed in range(6)]


@pytest.mark.parametrize("n, seed", CASES)
def test_native_statevector_and_counts_match_the_reference(n, seed):
    circuit, ops = random_circuit(n, seed)
    expected = ref.native_state(n, ops)
    result = pv.run(circuit, shots=300, seed=seed * 7919, backend="native")
    assert bits(result.statevector) == bits(expected)
    assert result.counts == sample_counts(expected, 300, seed * 7919)
    assert result.probabilities == probabilities(expected)


@pytest.mark.parametrize("n", [1, 2, 3, 4, 5])
def test_every_gate_alone_matches_the_reference_on_a_random_state(n):
    # A layer of U gates makes every amplitude non-trivial before the gate under test.
    rng = random.Random(n)
    for name, (angles, arity) in sorted(GATES.items()):
        if arity > n:
            continue
        circuit, ops = pv.Circuit(n), []
        for q in range(n):
            params = [rng.uniform(-3, 3) for _ in range(3)]
            circuit.u(*params, q)
            ops.append(("u", [q], params))
        qubits = rng.sample(range(n), arity)
        params = [rng.uniform(-7, 7) for _ in range(angles)]
        getattr(circuit, name)(*params, *qubits)
        ops.append((name, qubits, params))
        assert bits(pv.run(circuit).statevector) == bits(ref.native_state(n, ops)), name


NOISE_MODELS = [
    dict(depolarizing_1q=0.05, depolarizing_2q=0.2),
    dict(amplitude_damping=0.3),
    dict(depolarizing_1q=0.1, amplitude_damping=0.25, readout_error=0.05),
    dict(readout_error=0.2),
    dict(depolarizing_2q=1.5, amplitude_damping=-0.5),
]


def reference_channels(rates):
    def channel(depolarizing):
        if rates.get(depolarizing) is not None:
            return ("depolarizing", rates[depolarizing])
        if rates.get("amplitude_damping") is not None:
            return ("damping", rates["amplitude_damping"])
        return None

    return dict(readout=rates.get("readout_error"), channel_1q=channel("depolarizing_1q"),
                channel_2q=channel("depolarizing_2q"))


@pytest.mark.parametrize("rates", NOISE_MODELS)
@pytest.mark.parametrize("n", [1, 3, 5])
def test_noisy_trajectories_match_the_reference(n, rates):
    circuit, ops = random_circuit(n, 100 + n, length=15)
    shots, seed = 40, 1234 + n
    state, counts = ref.noisy_run(n, ops, shots, seed, **reference_channels(rates))
    result = pv.run(circuit, shots=shots, seed=seed, **rates)
    assert bits(result.statevector) == bits(state)
    assert result.counts == counts


def test_noisy_zero_shots_and_default_model_match_the_reference():
    circuit, ops = random_circuit(3, 5, length=20)
    standard = dict(channel_1q=("depolarizing", 0.001), channel_2q=("depolarizing", 0.01))
    state, _ = ref.noisy_run(3, ops, 0, 77, **standard)
    assert bits(pv.run(circuit, seed=77, backend="noisy").statevector) == bits(state)
    state, counts = ref.noisy_run(3, ops, 64, 77, **standard)
    result = pv.run(circuit, shots=64, seed=77, backend="noisy")
    assert (bits(result.statevector), result.counts) == (bits(state), counts)


def test_sampler_worked_example():
    c = pv.Circuit(1)
    c.h(0)
    result = pv.run(c, shots=3, seed=0)
    assert result.probabilities == [0.5000000000000001, 0.5000000000000001]
    assert result.counts == {"0": 2, "1": 1}
