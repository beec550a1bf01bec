"""normalize and normalize_qasm: the Rz-family sign rewrite into a new Circuit."""

import math
import struct
import textwrap

import pytest

import palvantoreth as pv

UNKNOWN = "unknown convention '{}'; use 'standard' (IBM/Qiskit) or 'reversed' (quantrs2)"


def bits(statevector):
    """The amplitudes' exact bit patterns, so that -0.0, NaN and rounding all count."""
    return [struct.pack("<dd", re, im) for re, im in statevector]


def final_state(circuit):
    return bits(pv.run(circuit).statevector)


def build(angles):
    """A circuit touching every kind the rewrite distinguishes, from one table of angles."""
    a = angles
    c = pv.Circuit(3)
    for q in range(3):
        c.h(q)
    c.rz(a["rz"], 0)
    c.p(a["p"], 1)
    c.crz(a["crz"], 0, 1)
    c.cp(a["cp"], 1, 2)
    c.u(a["u_theta"], a["u_phi"], a["u_lam"], 2)
    c.cu(a["cu_theta"], a["cu_phi"], a["cu_lam"], a["cu_gamma"], 2, 0)
    c.rx(a["rx"], 0)
    c.ry(a["ry"], 1)
    c.crx(a["crx"], 0, 2)
    c.cry(a["cry"], 2, 1)
    c.s(0)
    c.t(1)
    c.cz(0, 2)
    return c


ANGLES = {
    "rz": 0.5, "p": -1.25, "crz": 2.0, "cp": 0.3,
    "u_theta": 1.0, "u_phi": 2.0, "u_lam": 3.0,
    "cu_theta": 0.7, "cu_phi": -0.4, "cu_lam": 1.9, "cu_gamma": 0.25,
    "rx": 0.9, "ry": -0.6, "crx": 1.1, "cry": 0.2,
}
REWRITTEN = {"rz", "p", "crz", "cp", "u_phi", "u_lam", "cu_phi", "cu_lam", "cu_gamma"}


def negated(angles):
    return {k: -v if k in REWRITTEN else v for k, v in angles.items()}


class TestRewrite:
    def test_defaults_negate_exactly_the_z_rotation_family(self):
        out = pv.normalize(build(ANGLES))
        assert final_state(out) == final_state(build(negated(ANGLES)))

    @pytest.mark.parametrize("from_convention, to_convention", [
        ("reversed", "standard"), ("standard", "reversed"), ("quantrs2", "ibm"), ("qiskit", "quantrs2"),
    ])
    def test_unequal_conventions_rewrite_in_either_direction(self, from_convention, to_convention):
        out = pv.normalize(build(ANGLES), from_convention, to_convention)
        assert final_state(out) == final_state(build(negated(ANGLES)))

    @pytest.mark.parametrize("from_convention, to_convention", [
        ("ibm", "qiskit"), ("quantrs2", "reversed"), ("standard", "standard"), ("reversed", "reversed"),
    ])
    def test_equal_conventions_copy(self, from_convention, to_convention):
        c = build(ANGLES)
        out = pv.normalize(c, from_convention, to_convention)
        assert out is not c
        assert final_state(out) == final_state(c)

    @pytest.mark.parametrize("value", [0.0, -0.0, 1e-300, math.pi, -3 * math.pi / 2, math.inf, -math.inf, math.nan])
    def test_rewriting_twice_gives_back_the_original_bits(self, value):
        c = build({k: value if k in REWRITTEN else v for k, v in ANGLES.items()})
        twice = pv.normalize(pv.normalize(c))
        assert final_state(twice) == final_state(c)

    def test_keywords_in_any_order(self):
        out = pv.normalize(to_convention="reversed", circuit=build(ANGLES), from_convention="standard")
        assert final_state(out) == final_state(build(negated(ANGLES)))

    def test_result_is_independent_of_the_argument(self):
        c = build(ANGLES)
        before = (repr(c), len(c), final_state(c))
        out = pv.normalize(c)
        assert (repr(c), len(c), final_state(c)) == before
        out.x(0)
        assert len(out) == len(c) + 1 and len(c) == before[1]
        assert type(out) is pv.Circuit and out.num_qubits == 3

    def test_empty_circuit(self):
        out = pv.normalize(pv.Circuit(0))
        assert (out.num_qubits, out.gate_count, out.depth) == (0, 0, 0)

    def test_qubit_table_size_is_kept_even_for_unused_qubits(self):
        out = pv.normalize(pv.Circuit(5))
        assert out.num_qubits == 5 and len(out) == 0

    def test_the_rewrite_fixes_a_circuit_written_for_the_reversed_convention(self):
        c = pv.Circuit(2)
        c.h(0)
        c.h(1)
        c.cx(0, 1)
        c.rz(-3 * math.pi / 2, 1)
        c.cx(0, 1)
        c.rx(-math.pi / 4, 0)
        c.rx(-math.pi / 4, 1)
        intended = pv.run(c, backend="quantrs2").statevector

        def fidelity(a, b):
            return abs(sum(complex(*x).conjugate() * complex(*y) for x, y in zip(a, b))) ** 2

        assert fidelity(pv.run(c).statevector, intended) == pytest.approx(0.0, abs=1e-12)
        assert fidelity(pv.run(pv.normalize(c)).statevector, intended) == pytest.approx(1.0, abs=1e-12)


class TestErrors:
    @pytest.mark.parametrize("args, name", [
        (("Standard",), "Standard"),
        (("standard", "REVERSED"), "REVERSED"),
        ((" standard",), " standard"),
        (("",), ""),
        (("qiskit", "ibm "), "ibm "),
        (("bad", "worse"), "bad"),  # from_convention is checked first
        (("reversed", "π"), "π"),
    ])
    def test_unknown_convention(self, args, name):
        with pytest.raises(ValueError) as caught:
            pv.normalize(pv.Circuit(1), *args)
        assert str(caught.value) == UNKNOWN.format(name)

    def test_argument_conversion_errors(self):
        with pytest.raises(TypeError, match=r"^argument 'circuit': 'int' object cannot be converted to 'Circuit'$"):
            pv.normalize(5)
        with pytest.raises(TypeError,
                           match=r"^argument 'from_convention': 'NoneType' object cannot be converted to 'PyString'$"):
            pv.normalize(pv.Circuit(1), None)
        with pytest.raises(TypeError,
                           match=r"^argument 'to_convention': 'int' object cannot be converted to 'PyString'$"):
            pv.normalize(pv.Circuit(1), "bad", 3)
        with pytest.raises(TypeError, match=r"^normalize\(\) missing 1 required positional argument: 'circuit'$"):
            pv.normalize()
        with pytest.raises(TypeError, match=r"^normalize\(\) takes from 1 to 3 positional arguments but 4 were given$"):
            pv.normalize(pv.Circuit(1), "a", "b", "c")


# One program in both versions: only the declarations and the spelling of
# the general single-qubit gate differ.
GATES = """h q[0];
h q[1];
cx q[0], q[1];
rz(-4.71238898) q[1];
cx q[0], q[1];
rx(-0.39269908) q[0];
rx(-0.39269908) q[1];
"""

QASM = 'OPENQASM 2.0;\ninclude "qelib1.inc";\nqreg q[2];\n' + GATES + "u3(0.1, 0.2, 0.3) q[0];\n"

QASM3 = 'OPENQASM 3.0; include "stdgates.inc";\nqubit[2] q;\n' + GATES + "U(0.1, 0.2, 0.3) q[0];\n"


def qasm_as_circuit(rz, u_phi, u_lam):
    c = pv.Circuit(2)
    c.h(0)
    c.h(1)
    c.cx(0, 1)
    c.rz(rz, 1)
    c.cx(0, 1)
    c.rx(-0.39269908, 0)
    c.rx(-0.39269908, 1)
    c.u(0.1, u_phi, u_lam, 0)
    return c


class TestNormalizeQasm:
    def test_defaults_rewrite_the_parsed_circuit(self):
        out = pv.normalize_qasm(QASM)
        assert type(out) is pv.Circuit
        assert final_state(out) == final_state(qasm_as_circuit(4.71238898, -0.2, -0.3))

    def test_equal_conventions_give_the_parsed_circuit(self):
        out = pv.normalize_qasm(QASM, "ibm", "standard")
        assert final_state(out) == final_state(qasm_as_circuit(-4.71238898, 0.2, 0.3))

    def test_keywords(self):
        out = pv.normalize_qasm(source=QASM, to_convention="quantrs2", from_convention="qiskit")
        assert final_state(out) == final_state(qasm_as_circuit(4.71238898, -0.2, -0.3))

    def test_openqasm3_source(self):
        assert final_state(pv.normalize_qasm(QASM3)) == final_state(qasm_as_circuit(4.71238898, -0.2, -0.3))
        same = pv.normalize_qasm(QASM3, "ibm", "qiskit")
        assert final_state(same) == final_state(qasm_as_circuit(-4.71238898, 0.2, 0.3))

    def test_a_bad_source_wins_over_a_bad_convention(self):
        with pytest.raises(ValueError) as source_only:
            pv.normalize_qasm("OPENQASM 2.0;\nqreg q[1];\nfoo q[0];\n")
        with pytest.raises(ValueError) as both:
            pv.normalize_qasm("OPENQASM 2.0;\nqreg q[1];\nfoo q[0];\n", "nope", "nope")
        assert str(both.value) == str(source_only.value)
        assert not str(both.value).startswith("unknown convention")

    def test_a_bad_to_convention_is_named(self):
        with pytest.raises(ValueError) as caught:
            pv.normalize_qasm(QASM, "reversed", "Qiskit")
        assert str(caught.value) == UNKNOWN.format("Qiskit")

    def test_argument_conversion_errors(self):
        with pytest.raises(TypeError, match=r"^argument 'source': 'int' object cannot be converted to 'PyString'$"):
            pv.normalize_qasm(5)
        with pytest.raises(TypeError,
                           match=r"^argument 'to_convention': 'NoneType' object cannot be converted to 'PyString'$"):
            pv.normalize_qasm(QASM, "reversed", None)


class TestDocumentation:
    @pytest.mark.parametrize("function, signature", [
        (pv.normalize, '(circuit, from_convention="reversed", to_convention="standard")'),
        (pv.normalize_qasm, '(source, from_convention="reversed", to_convention="standard")'),
    ])
    def test_text_signatures(self, function, signature):
        assert function.__text_signature__ == signature
        assert function.__module__ == "palvantoreth"

    def test_normalize_docstring_sections(self):
        doc = pv.normalize.__doc__
        lines = doc.splitlines()
        assert lines[0] == "Rewrite a circuit's Rz-family gate angles to match a target convention."
        assert lines[2] == "Returns a **new** :class:`Circuit`; the original is unchanged."
        for heading, rule in [("Conventions", "-----------"), ("Gates affected", "--------------")]:
            at = lines.index(heading)
            assert lines[at - 1] == "" and lines[at + 1] == rule
        assert "    ``Rz(λ) = [[e^{-iλ/2}, 0], [0, e^{+iλ/2}]]``" in lines
        assert "    ``Rz(λ) = [[e^{+iλ/2}, 0], [0, e^{-iλ/2}]]``" in lines
        assert "    circuit (Circuit): Source circuit." in lines
        assert "    Circuit: New normalized circuit." in lines
        assert "Example::" in lines

    def test_normalize_qasm_docstring(self):
        lines = pv.normalize_qasm.__doc__.splitlines()
        assert lines[0] == "Parse an OpenQASM string and normalize its Rz convention in one step."
        assert "    source (str): OpenQASM 2.0 or 3.0 source." in lines
        assert "    Circuit: Parsed and normalized circuit." in lines
        assert "Example::" in lines

    @pytest.mark.parametrize("function, text", [
        (pv.normalize,
         "Rewrite a circuit's Rz-family gate angles to match a target convention.\n"
         "\n"
         "Returns a **new** :class:`Circuit`; the original is unchanged.\n"
         "\n"
         "Conventions\n"
         "-----------\n"
         '``"standard"`` (aliases: ``"ibm"``, ``"qiskit"``)\n'
         "    ``Rz(λ) = [[e^{-iλ/2}, 0], [0, e^{+iλ/2}]]``\n"
         "    Used by: PalvanToreth native, roqoqo, q1tsim, IBM Quantum hardware.\n"
         "\n"
         '``"reversed"`` (alias: ``"quantrs2"``)\n'
         "    ``Rz(λ) = [[e^{+iλ/2}, 0], [0, e^{-iλ/2}]]``\n"
         "    Used by: quantrs2-core.\n"
         "\n"
         "Gates affected\n"
         "--------------\n"
         "``rz``, ``p`` (phase), ``crz``, ``cp``, ``u`` (phi/lambda only), ``cu`` (phi/lambda/gamma).\n"
         "``rx``, ``ry``, ``h``, ``cx`` and all Clifford gates are left unchanged.\n"
         "\n"
         "Args:\n"
         "    circuit (Circuit): Source circuit.\n"
         '    from_convention (str): Convention the circuit was written for. Default: ``"reversed"``.\n'
         '    to_convention (str): Target convention. Default: ``"standard"``.\n'
         "\n"
         "Returns:\n"
         "    Circuit: New normalized circuit.\n"
         "\n"),
        (pv.normalize_qasm,
         "Parse an OpenQASM string and normalize its Rz convention in one step.\n"
         "\n"
         "Args:\n"
         "    source (str): OpenQASM 2.0 or 3.0 source.\n"
         '    from_convention (str): Convention assumed by the source. Default: ``"reversed"``.\n'
         '    to_convention (str): Target convention. Default: ``"standard"``.\n'
         "\n"
         "Returns:\n"
         "    Circuit: Parsed and normalized circuit.\n"
         "\n"),
    ])
    def test_docstring_text_before_the_example(self, function, text):
        assert function.__doc__.split("Example::\n")[0] == text

    @pytest.mark.parametrize("function", [pv.normalize, pv.normalize_qasm])
    def test_examples_run(self, function, capsys):
        exec(textwrap.dedent(function.__doc__.split("Example::\n")[1]), {})
        printed = capsys.readouterr().out.splitlines()
        if function is pv.normalize:
            assert [round(float(line.split()[0]), 9) for line in printed] == [0.0, 1.0]
