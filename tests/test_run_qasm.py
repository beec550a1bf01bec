"""run_qasm: OpenQASM 2 programs give the same states as the circuits built
gate by gate, and the argument, backend and source failures of the entry."""

import math

import pytest

import palvantoreth as pv

HEADER = "OPENQASM 2.0;\n"


def circuit(num_qubits, *gates):
    c = pv.Circuit(num_qubits)
    for name, *args in gates:
        getattr(c, name)(*args)
    return c


# Each program is preceded by gates that make the state depend on every
# operand and angle, so that a wrong qubit or angle changes the statevector.
EQUIVALENT_PROGRAMS = [
    ("qreg q[3]; h q;", circuit(3, ("h", 0), ("h", 1), ("h", 2))),
    ("qreg q[2]; qreg r[2]; h q; cx q, r;",
     circuit(4, ("h", 0), ("h", 1), ("cx", 0, 2), ("cx", 1, 3))),
    ("qreg q[2]; qreg r[2]; h q[0]; cx q[0], r;", circuit(4, ("h", 0), ("cx", 0, 2), ("cx", 0, 3))),
    ("qreg q[2]; qreg q[3]; h q[0];", circuit(5, ("h", 2))),
    ("h q[1]; qreg q[2];", circuit(2, ("h", 1))),
    ("qreg q[1]; rx(0.1) q[0];", circuit(1, ("rx", 0.1, 0))),
    ("qreg q[1]; rx(3.141592653589793) q[0];", circuit(1, ("rx", math.pi, 0))),
    ("qreg q[1]; ry(-pi/2) q[0];", circuit(1, ("ry", -math.pi / 2, 0))),
    ("qreg q[1]; h q[0]; rz(2*pi/3) q[0];", circuit(1, ("h", 0), ("rz", 2 * math.pi / 3, 0))),
    ("qreg q[1]; h q[0]; u1(0.3) q[0];", circuit(1, ("h", 0), ("p", 0.3, 0))),
    ("qreg q[1]; u2(0.1, 0.2) q[0];", circuit(1, ("u", math.pi / 2, 0.1, 0.2, 0))),
    ("qreg q[1]; U(0.1, 0.2, 0.3) q[0];", circuit(1, ("u", 0.1, 0.2, 0.3, 0))),
    ("qreg q[2]; h q[0]; cu3(0.1, 0.2, 0.3) q[0], q[1];",
     circuit(2, ("h", 0), ("cu", 0.1, 0.2, 0.3, 0.0, 0, 1))),
    ("qreg q[2]; h q[0]; cu3(0.1, 0.2, 0.3, 0.4) q[0], q[1];",
     circuit(2, ("h", 0), ("cu", 0.1, 0.2, 0.3, 0.4, 0, 1))),
    ("qreg q[3]; h q; toffoli q[0], q[1], q[2]; fredkin q[2], q[0], q[1]; cphase(0.5) q[0], q[2];",
     circuit(3, ("h", 0), ("h", 1), ("h", 2), ("ccx", 0, 1, 2), ("cswap", 2, 0, 1), ("cp", 0.5, 0, 2))),
    ("qreg q[2]; h q[0]; CNOT q[0], q[1]; Id q[1];", circuit(2, ("h", 0), ("cx", 0, 1), ("id", 1))),
    ("qreg q[1]; gate h a { x a; } h q[0];", circuit(1, ("h", 0))),
    ("qreg q[1]; gate g a { h a[7]; } g q[0];", circuit(1, ("h", 0))),
    ("qreg q[2]; gate g(t) a { rx(t/2) a; } g(0.5) q;", circuit(2, ("rx", 0.25, 0), ("rx", 0.25, 1))),
    ("qreg q[2]; gate g(theta, t) a, b { rx(theta*t) a; cry(-t) a, b; } g(0.5, 2) q[1], q[0];",
     circuit(2, ("rx", 1.0, 1), ("cry", -2.0, 1, 0))),
    ("qreg q[2]; gate inner(a) x { rz(a) x; } gate outer(b) x, y { h y; inner(b*2) y; cx y, x; }"
     " outer(0.25) q[0], q[1];",
     circuit(2, ("h", 1), ("rz", 0.5, 1), ("cx", 1, 0))),
]


@pytest.mark.parametrize("body, expected", EQUIVALENT_PROGRAMS)
def test_program_runs_as_the_built_circuit(body, expected):
    result = pv.run_qasm(HEADER + body)
    assert result.statevector == pv.run(expected).statevector


def test_counts_follow_the_seed_as_run_does():
    source = HEADER + "qreg q[2]; h q[0]; cx q[0], q[1];"
    bell = circuit(2, ("h", 0), ("cx", 0, 1))
    assert pv.run_qasm(source, 500, 7).counts == pv.run(bell, 500, 7).counts
    assert pv.run_qasm(source, shots=500).counts == pv.run(bell, shots=500, seed=pv.DEFAULT_SEED).counts


def test_bad_source_wins_over_unknown_backend():
    with pytest.raises(ValueError) as caught:
        pv.run_qasm(HEADER + "qreg q[1]; foo q[0];", backend="nope")
    assert str(caught.value) == "unknown gate: foo"
    with pytest.raises(ValueError) as caught:
        pv.run_qasm(HEADER + "qreg q[1];", backend="nope")
    assert str(caught.value) == "unknown backend 'nope'; available: statevector, quantrs2, roqoqo, noisy, density-matrix"


def test_noise_rate_selects_the_noisy_backend_whatever_the_name():
    result = pv.run_qasm(HEADER + "qreg q[1]; x q[0];", shots=10, backend="nope", depolarizing_1q=0.0)
    assert result.counts == {"1": 10}


def test_argument_errors_come_before_parsing():
    with pytest.raises(TypeError, match="^argument 'backend': "):
        pv.run_qasm("not OpenQASM at all", backend=5)
    with pytest.raises(TypeError, match="^argument 'shots': "):
        pv.run_qasm("not OpenQASM at all", shots=None)
    with pytest.raises(OverflowError):
        pv.run_qasm("not OpenQASM at all", shots=-1)
    with pytest.raises(TypeError, match="^argument 'source': "):
        pv.run_qasm(None)


def test_backend_limit_applies_to_run_but_not_to_validate():
    source = HEADER + "qreg q[30]; h q[0];"
    assert pv.validate_qasm(source) == {"qubits": 30, "gates": 1, "depth": 1}
    with pytest.raises(ValueError) as caught:
        pv.run_qasm(source)
    assert str(caught.value) == "backend error: native backend supports up to 22 qubits, circuit has 30"


def test_parse_errors_reach_run_qasm_unchanged():
    for source, message in [
        ("", "syntax error: SourceError"),
        (HEADER + "qreg q[1]; rx(2pi) q[0];", "invalid parameter expression:  2  pi "),
        ("OPENQASM 3.0;\nqubit q;\ninv @ U(0, 0, 0) q;", "syntax error: gate modifiers are not supported: inv"),
    ]:
        with pytest.raises(ValueError) as caught:
            pv.run_qasm(source)
        assert str(caught.value) == message


def test_signature_and_docstring():
    assert pv.run_qasm.__text_signature__ == (
        '(source, shots=0, seed=..., backend="statevector", depolarizing_1q=None, depolarizing_2q=None,'
        " amplitude_damping=None, readout_error=None)"
    )
    doc = pv.run_qasm.__doc__
    assert doc.startswith(
        "Parse an OpenQASM string and simulate it.\n\n"
        "``include`` directives are stripped automatically \u2014 all gates from\n"
        "``stdgates.inc`` are handled internally.\n\nArgs:\n"
        "    source (str): OpenQASM 2.0 or 3.0 source string.\n"
    )
    assert "    amplitude_damping (float | None): T1 amplitude damping rate \u03b3 per gate step.\n" in doc
    assert "\nReturns:\n    RunResult\n\nExample::\n" in doc
    assert "palvek.run_qasm(" in doc and "shots=1024" in doc


def test_docstring_text_before_the_example():
    assert pv.run_qasm.__doc__.split("Example::\n")[0] == (
        "Parse an OpenQASM string and simulate it.\n"
        "\n"
        "``include`` directives are stripped automatically \u2014 all gates from\n"
        "``stdgates.inc`` are handled internally.\n"
        "\n"
        "Args:\n"
        "    source (str): OpenQASM 2.0 or 3.0 source string.\n"
        "    shots (int): Measurement samples. ``0`` = exact statevector only.\n"
        "    seed (int): PRNG seed.\n"
        '    backend (str): ``"statevector"``, ``"quantrs2"``, ``"roqoqo"``, or ``"noisy"``.\n'
        "    depolarizing_1q (float | None): Single-qubit depolarizing error rate.\n"
        "    depolarizing_2q (float | None): Two-qubit depolarizing error rate.\n"
        "    amplitude_damping (float | None): T1 amplitude damping rate \u03b3 per gate step.\n"
        "    readout_error (float | None): Classical readout bit-flip probability.\n"
        "\n"
        "Returns:\n"
        "    RunResult\n"
        "\n"
    )


@pytest.mark.parametrize("backend", ["statevector", "native", "roqoqo", "quantrs2", "density-matrix", "dm", "noisy"])
def test_every_backend_name_runs_as_run_does(backend):
    source = HEADER + "qreg q[2]; h q[0]; cx q[0], q[1]; rz(0.3) q[1];"
    built = circuit(2, ("h", 0), ("cx", 0, 1), ("rz", 0.3, 1))
    result = pv.run_qasm(source, shots=64, seed=3, backend=backend)
    expected = pv.run(built, shots=64, seed=3, backend=backend)
    assert result.statevector == expected.statevector
    assert result.counts == expected.counts
