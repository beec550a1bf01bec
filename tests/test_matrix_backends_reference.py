"""The roqoqo-matrix and quantrs2-matrix backends against a plain-Python
reading of their tables and kernels, compared bit for bit on seeded random
circuits, and the conventions that set them apart from the native backend."""

import math

import pytest

import palvantoreth as pv
from matrix_backend_reference import K, quantrs2_run, roqoqo_run
from random_circuits import build, cases
from reference_arithmetic import H, bit_patterns, probabilities, sample_counts

SHOTS = 300
REFERENCES = {"roqoqo": roqoqo_run, "quantrs2": quantrs2_run}


def run_ops(num_qubits, ops, backend, shots=0, seed=0):
    return pv.run(build(num_qubits, ops), shots=shots, seed=seed, backend=backend)


@pytest.mark.parametrize("seed,num_qubits,ops", cases(60, 2000), ids=lambda v: None)
@pytest.mark.parametrize("backend", ["roqoqo", "quantrs2"])
def test_random_circuit_is_bit_identical_to_reference(backend, seed, num_qubits, ops):
    expected = REFERENCES[backend](num_qubits, ops)
    result = run_ops(num_qubits, ops, backend, SHOTS, seed)
    assert bit_patterns(result.statevector) == bit_patterns(expected)
    assert result.probabilities == probabilities(expected)
    assert result.counts == sample_counts(expected, SHOTS, seed)


@pytest.mark.parametrize("backend,ops,expected", [
    ("roqoqo", [("h", [0], [])], [(K, 0.0), (K, 0.0)]),
    ("quantrs2", [("h", [0], [])], [(K, 0.0), (K, 0.0)]),
    ("roqoqo", [("sx", [0], [])], [(H, 0.0), (0.0, -H)]),
    ("roqoqo", [("sx", [0], []), ("sxdg", [0], [])], [(1.0000000000000002, 0.0), (0.0, 0.0)]),
    ("quantrs2", [("x", [0], []), ("rz", [0], [0.9])], [(0.0, 0.0), (math.cos(-0.45), math.sin(-0.45))]),
    ("roqoqo", [("x", [0], []), ("rz", [0], [0.9])], [(0.0, 0.0), (math.cos(0.45), math.sin(0.45))]),
], ids=["roqoqo_h", "quantrs2_h", "roqoqo_sx", "roqoqo_sx_sxdg", "quantrs2_rz_reversed", "roqoqo_rz"])
def test_library_conventions_show_in_the_amplitudes(backend, ops, expected):
    assert run_ops(1, ops, backend).statevector == expected


@pytest.mark.parametrize("backend", ["roqoqo", "quantrs2"])
def test_cx_takes_the_first_operand_as_control(backend):
    ops = [("x", [0], []), ("cx", [0, 1], [])]
    assert run_ops(2, ops, backend).probabilities == [0.0, 0.0, 0.0, 1.0]


@pytest.mark.parametrize("backend", ["roqoqo", "quantrs2"])
def test_cu_ignores_gamma(backend):
    def ops(gamma):
        return [("h", [0], []), ("cu", [0, 1], [0.7, 0.2, -1.1, gamma])]
    assert run_ops(2, ops(2.5), backend).statevector == run_ops(2, ops(0.0), backend).statevector


@pytest.mark.parametrize("ops,expected_factor", [
    ([("cx", [1, 1], [])], (1.0, 0.0)),
    ([("swap", [1, 1], [])], (1.0, 0.0)),
    ([("cy", [1, 1], [])], (0.0, 1.0)),
    ([("cz", [1, 1], [])], (-1.0, 0.0)),
    ([("cp", [1, 1], [0.4])], (math.cos(0.4), math.sin(0.4))),
], ids=["cx", "swap", "cy", "cz", "cp"])
def test_roqoqo_repeated_qubit_scales_the_amplitudes_with_the_bit_set(ops, expected_factor):
    prep = [("h", [0], []), ("h", [1], []), ("t", [0], [])]
    before = run_ops(2, prep, "roqoqo").statevector
    after = run_ops(2, prep + ops, "roqoqo").statevector
    fr, fi = expected_factor
    for i, ((br, bi), (ar, ai)) in enumerate(zip(before, after)):
        if i & 2:
            assert (ar, ai) == (fr * br - fi * bi, fr * bi + fi * br)
        else:
            assert (ar, ai) == (br, bi)


@pytest.mark.parametrize("backend", ["roqoqo", "quantrs2"])
def test_ccx_with_equal_controls_acts_as_cx(backend):
    prep = [("h", [0], []), ("ry", [1], [0.3]), ("rz", [2], [1.1])]
    ccx = run_ops(3, prep + [("ccx", [0, 0, 2], [])], backend).statevector
    cx = run_ops(3, prep + [("cx", [0, 2], [])], backend).statevector
    assert ccx == cx


@pytest.mark.parametrize("backend", ["roqoqo", "quantrs2"])
def test_twenty_three_qubits_are_refused(backend):
    with pytest.raises(ValueError) as info:
        pv.run(pv.Circuit(23), backend=backend)
    assert str(info.value) == f"backend error: {backend} backend supports up to 22 qubits, circuit has 23"


@pytest.mark.parametrize("backend", ["roqoqo", "quantrs2"])
def test_zero_qubits_count_every_shot_under_zero(backend):
    result = pv.run(pv.Circuit(0), shots=7, backend=backend)
    assert result.statevector == [(1.0, 0.0)]
    assert result.counts == {"0": 7}


@pytest.mark.parametrize("backend", ["roqoqo", "quantrs2"])
@pytest.mark.parametrize("gate", ["id", "h"])
def test_qubit_outside_the_circuit_is_refused(backend, gate):
    c = pv.Circuit(2)
    getattr(c, gate)(5)
    with pytest.raises(ValueError):
        pv.run(c, backend=backend)
