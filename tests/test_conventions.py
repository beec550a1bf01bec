"""conventions() and the CheckResult class."""

import textwrap

import pytest

import palvantoreth as pv

CHECKS = [
    ("Rz sign", "Rz(π/2)|+⟩ ratio = +i"),
    ("T gate", "T|+⟩ ratio = e^{iπ/4}"),
    ("T gate", "Tdg|+⟩ ratio = e^{-iπ/4}"),
    ("T gate", "T² = S (fidelity = 1)"),
    ("T gate", "T⁴ = Z (fidelity = 1)"),
    ("S gate", "Sdg|+⟩ ratio = -i"),
    ("S gate", "S·Sdg = I (ratio = 1)"),
    ("P vs Rz", "P(λ)~Rz(λ) global phase (f=1)"),
    ("P vs Rz", "CP≠CRz on |++⟩ (f=0.5)"),
    ("Endianness", "X(q0)|00⟩ → sv[1]=1 (q0=LSB)"),
    ("Endianness", "CX(q0→q1)|10⟩ → sv[3]=1, sv[1]=0"),
    ("Endianness", "X(q2)|000⟩ → sv[4]=1 (3-qubit)"),
]

REFUSED = (
    "conventions() requires a pure statevector backend. Got '{}'; valid: statevector, quantrs2, roqoqo. "
    "Noisy/density-matrix backends produce spurious phase failures."
)


def summary(results):
    return [(r.dimension, r.name, r.status, r.passed, r.detail) for r in results]


@pytest.mark.parametrize("call", [
    lambda: pv.conventions(),
    lambda: pv.conventions("statevector"),
    lambda: pv.conventions("native"),
    lambda: pv.conventions(backend="native"),
    lambda: pv.conventions("roqoqo"),
])
def test_native_and_roqoqo_pass_all_twelve(call):
    results = call()
    assert type(results) is list
    assert all(type(r) is pv.CheckResult for r in results)
    assert summary(results) == [(d, n, "pass", True, "") for d, n in CHECKS]


def test_quantrs2_fails_exactly_the_rz_sign_and_the_p_rz_relation():
    results = pv.conventions("quantrs2")
    assert [(r.dimension, r.name) for r in results] == CHECKS
    failing = {i for i, r in enumerate(results) if r.status != "pass"}
    assert failing == {0, 7}
    rz_sign, p_vs_rz = results[0], results[7]
    assert (rz_sign.status, rz_sign.passed) == ("fail", False)
    assert rz_sign.detail.startswith("expected 0.0000+1.0000i, got ")
    assert rz_sign.detail.endswith("-1.0000i")
    assert (p_vs_rz.status, p_vs_rz.passed, p_vs_rz.detail) == ("fail", False, "expected 1.000000, got 0.000000")
    assert all(r.passed and r.detail == "" for i, r in enumerate(results) if i not in failing)


@pytest.mark.parametrize("name", ["noisy", "dm", "density-matrix", "Statevector", "NATIVE", " roqoqo", "", "qiskit"])
def test_only_pure_statevector_backends_are_accepted(name):
    with pytest.raises(ValueError) as caught:
        pv.conventions(name)
    assert str(caught.value) == REFUSED.format(name)


def test_argument_errors():
    with pytest.raises(TypeError, match=r"^argument 'backend': 'NoneType' object cannot be converted to 'PyString'$"):
        pv.conventions(None)
    with pytest.raises(TypeError, match=r"^conventions\(\) takes from 0 to 1 positional arguments but 2 were given$"):
        pv.conventions("native", "roqoqo")
    with pytest.raises(TypeError, match=r"^conventions\(\) got an unexpected keyword argument 'Backend'$"):
        pv.conventions(Backend="native")


def test_each_call_makes_new_objects_with_equal_texts():
    first, second = pv.conventions("quantrs2"), pv.conventions("quantrs2")
    assert first is not second
    assert all(a is not b for a, b in zip(first, second))
    assert summary(first) == summary(second)
    assert first[0].name is not first[0].name  # a new str on every read


def test_repr_quotes_dimension_name_and_status_only():
    result = pv.conventions()[0]
    assert repr(result) == 'CheckResult(dimension="Rz sign", name="Rz(π/2)|+⟩ ratio = +i", status="pass")'
    assert str(result) == repr(result)
    failing = pv.conventions("quantrs2")[7]
    assert repr(failing) == 'CheckResult(dimension="P vs Rz", name="P(λ)~Rz(λ) global phase (f=1)", status="fail")'


class TestCheckResultClass:
    def test_cannot_be_constructed(self):
        for args in [(), ("Rz sign",)]:
            with pytest.raises(TypeError, match=r"^No constructor defined for CheckResult$"):
                pv.CheckResult(*args)

    @pytest.mark.parametrize("attribute", ["dimension", "name", "passed", "status", "detail", "extra"])
    def test_attributes_are_read_only(self, attribute):
        result = pv.conventions()[0]
        with pytest.raises(AttributeError):
            setattr(result, attribute, "x")

    def test_class_properties(self):
        assert pv.CheckResult.__module__ == "builtins"
        assert pv.CheckResult.__name__ == "CheckResult"
        assert pv.CheckResult.__text_signature__ is None
        with pytest.raises(TypeError):
            type("Sub", (pv.CheckResult,), {})
        for getter in ["dimension", "name", "passed", "status", "detail"]:
            assert getattr(pv.CheckResult, getter).__doc__ == ""

    def test_class_docstring(self):
        assert pv.CheckResult.__doc__ == "\n".join([
            "One gate convention check result.",
            "",
            "Attributes:",
            '    dimension (str): Convention category (e.g. ``"Rz sign"``, ``"T gate"``).',
            "    name (str): Short description of the specific check.",
            "    passed (bool): ``True`` if the backend matches the reference.",
            '    status (str): ``"pass"``, ``"fail"``, ``"differs"``, or ``"skip"``.',
            "",
            '        ``"fail"`` means the backend contradicts its own gate set.',
            '        ``"differs"`` means it made a different but self-consistent and',
            "        documented choice — qubit ordering is the usual case, and it is",
            "        **not** a defect.",
            "    detail (str): Reference vs. actual values; skip reason on skip.",
        ])


def test_conventions_documentation():
    assert pv.conventions.__text_signature__ == '(backend="statevector")'
    lines = pv.conventions.__doc__.splitlines()
    assert lines[:5] == [
        "Report which gate conventions a backend uses.",
        "",
        "Returns a list of :class:`CheckResult` covering 12 phase-sensitive checks:",
        "Rz sign, T/Tdg phase, T²=S, T⁴=Z, Sdg phase, S·Sdg=I,",
        "P~Rz global phase, CP≠CRz superposition, and qubit ordering (3 checks).",
    ]
    assert "choice — Qiskit puts qubit 0 in the least significant bit, Cirq and CUDA-Q" in lines
    assert '    backend (str): ``"statevector"``, ``"quantrs2"``, or ``"roqoqo"``.' in lines
    assert "    list[CheckResult]" in lines
    assert "Example::" in lines


def test_conventions_docstring_text_before_the_example():
    assert pv.conventions.__doc__.split("Example::\n")[0] == (
        "Report which gate conventions a backend uses.\n"
        "\n"
        "Returns a list of :class:`CheckResult` covering 12 phase-sensitive checks:\n"
        "Rz sign, T/Tdg phase, T²=S, T⁴=Z, Sdg phase, S·Sdg=I,\n"
        "P~Rz global phase, CP≠CRz superposition, and qubit ordering (3 checks).\n"
        "\n"
        "This describes a backend; it does not certify one. The nine phase and\n"
        'relation checks report ``"fail"`` on disagreement, because those are claims\n'
        "the backend's own code contradicts. The three ordering checks report\n"
        '``"differs"``, because indexing qubits the other way round is a documented\n'
        "choice — Qiskit puts qubit 0 in the least significant bit, Cirq and CUDA-Q\n"
        "in the most significant, and none of them is wrong.\n"
        "\n"
        "Args:\n"
        '    backend (str): ``"statevector"``, ``"quantrs2"``, or ``"roqoqo"``.\n'
        "\n"
        "Returns:\n"
        "    list[CheckResult]\n"
        "\n"
    )


def test_documented_example_runs(capsys):
    exec(textwrap.dedent(pv.conventions.__doc__.split("Example::\n")[1]), {})
    assert capsys.readouterr().out.splitlines() == [
        "[fail] Rz sign: Rz(π/2)|+⟩ ratio = +i -- expected 0.0000+1.0000i, got 0.0000-1.0000i",
        "[fail] P vs Rz: P(λ)~Rz(λ) global phase (f=1) -- expected 1.000000, got 0.000000",
        "2 failing checks",
    ]
