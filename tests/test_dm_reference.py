"""The density-matrix backend against a plain-Python reading of its kernels,
compared bit for bit on seeded random circuits."""

import math

import pytest

import palvantoreth as pv
from matrix_backend_reference import density_matrix_run
from random_circuits import build, cases
from reference_arithmetic import H, bit_patterns, probabilities, sample_counts

SHOTS = 300


@pytest.mark.parametrize("seed,num_qubits,ops", cases(40, 1000), ids=lambda v: None)
@pytest.mark.parametrize("backend", ["density-matrix", "dm"])
def test_random_circuit_is_bit_identical_to_reference(backend, seed, num_qubits, ops):
    expected = density_matrix_run(num_qubits, ops)
    result = pv.run(build(num_qubits, ops), shots=SHOTS, seed=seed, backend=backend)
    assert bit_patterns(result.statevector) == bit_patterns(expected)
    assert result.probabilities == probabilities(expected)
    assert result.counts == sample_counts(expected, SHOTS, seed)


def test_hadamard_gives_the_rounded_amplitudes():
    c = pv.Circuit(1)
    c.h(0)
    assert pv.run(c, backend="dm").statevector == [(H, 0.0), (H, 0.0)]


def test_bell_state_survives_hadamard_on_both_qubits():
    c = pv.Circuit(2)
    c.h(0)
    c.cx(0, 1)
    c.h(0)
    c.h(1)
    p = pv.run(c, backend="dm").probabilities
    assert p[0] == pytest.approx(0.5) and p[3] == pytest.approx(0.5)
    assert p[1] == 0.0 and p[2] == 0.0


def test_phases_never_reach_the_output():
    plain = pv.Circuit(1)
    plain.h(0)
    phased = pv.Circuit(1)
    phased.h(0)
    phased.z(0)
    assert pv.run(phased, backend="dm").statevector == pv.run(plain, backend="dm").statevector


@pytest.mark.parametrize("gamma", [0.0, 1.3, -math.pi])
def test_cu_ignores_gamma(gamma):
    def circuit(g):
        c = pv.Circuit(2)
        c.h(0)
        c.cu(0.7, 0.2, -1.1, g, 0, 1)
        return c
    assert pv.run(circuit(gamma), backend="dm").statevector == pv.run(circuit(0.0), backend="dm").statevector


@pytest.mark.parametrize("num_qubits,shots,expected", [
    (0, 5, {"0": 5}),
    (3, 4, {"000": 4}),
    (3, 0, {}),
])
def test_empty_circuit_counts_on_the_zero_key(num_qubits, shots, expected):
    result = pv.run(pv.Circuit(num_qubits), shots=shots, backend="density-matrix")
    assert result.counts == expected
    assert result.statevector[0] == (1.0, 0.0)
    assert all(a == (0.0, 0.0) for a in result.statevector[1:])


def test_thirteen_qubits_are_refused():
    with pytest.raises(ValueError) as info:
        pv.run(pv.Circuit(13), backend="density-matrix")
    assert str(info.value) == "backend error: density-matrix backend supports up to 12 qubits, circuit has 13"


def test_twelve_qubits_are_simulated():
    c = pv.Circuit(12)
    c.x(11)
    result = pv.run(c, shots=3, backend="dm")
    assert result.statevector[2048] == (1.0, 0.0)
    assert result.counts == {"100000000000": 3}


def test_qubit_outside_the_circuit_is_refused():
    c = pv.Circuit(2)
    c.cx(0, 2)
    with pytest.raises(ValueError):
        pv.run(c, backend="dm")
