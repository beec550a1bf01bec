"""The Circuit class: construction, the 32 gate methods, the reports on a
circuit, and what a failed call leaves behind."""

import inspect
import math
import sys

import pytest

import palvantoreth as pv

# (method, text signature, number of angles, number of qubits) in class order.
GATE_METHODS = [
    ("id", "($self, qubit)", 0, 1),
    ("x", "($self, qubit)", 0, 1),
    ("y", "($self, qubit)", 0, 1),
    ("z", "($self, qubit)", 0, 1),
    ("h", "($self, qubit)", 0, 1),
    ("s", "($self, qubit)", 0, 1),
    ("sdg", "($self, qubit)", 0, 1),
    ("t", "($self, qubit)", 0, 1),
    ("tdg", "($self, qubit)", 0, 1),
    ("sx", "($self, qubit)", 0, 1),
    ("sxdg", "($self, qubit)", 0, 1),
    ("rx", "($self, theta, qubit)", 1, 1),
    ("ry", "($self, theta, qubit)", 1, 1),
    ("rz", "($self, theta, qubit)", 1, 1),
    ("p", "($self, theta, qubit)", 1, 1),
    ("u", "($self, theta, phi, lam, qubit)", 3, 1),
    ("cx", "($self, ctrl, tgt)", 0, 2),
    ("cnot", "($self, ctrl, tgt)", 0, 2),
    ("cy", "($self, ctrl, tgt)", 0, 2),
    ("cz", "($self, ctrl, tgt)", 0, 2),
    ("ch", "($self, ctrl, tgt)", 0, 2),
    ("csx", "($self, ctrl, tgt)", 0, 2),
    ("swap", "($self, a, b)", 0, 2),
    ("crx", "($self, theta, ctrl, tgt)", 1, 2),
    ("cry", "($self, theta, ctrl, tgt)", 1, 2),
    ("crz", "($self, theta, ctrl, tgt)", 1, 2),
    ("cp", "($self, theta, ctrl, tgt)", 1, 2),
    ("cu", "($self, theta, phi, lam, gamma, ctrl, tgt)", 4, 2),
    ("ccx", "($self, c0, c1, tgt)", 0, 3),
    ("toffoli", "($self, c0, c1, tgt)", 0, 3),
    ("cswap", "($self, ctrl, a, b)", 0, 3),
    ("fredkin", "($self, ctrl, a, b)", 0, 3),
]

CLASS_TEXT = (
    "A quantum circuit.\n"
    "\n"
    "Build gate-by-gate then pass to :func:`run` or :func:`run_qasm`.\n"
    "\n"
    "Example::\n"
)


def gate_arguments(angles, qubits, first_qubit=0):
    return [0.5] * angles + list(range(first_qubit, first_qubit + qubits))


class TestClass:
    @pytest.mark.skipif(
        sys.version_info < (3, 10),
        reason="CPython 3.8 and 3.9 drop the signature line from the docstring of a class made by "
        "PyType_FromSpec (bpo-41689, fixed in 3.10), so a class of the stable ABI has no "
        "__text_signature__ there",
    )
    def test_text_signature(self):
        assert pv.Circuit.__text_signature__ == "(num_qubits)"
        assert str(inspect.signature(pv.Circuit)) == "(num_qubits)"

    def test_docstring(self):
        doc = pv.Circuit.__doc__
        assert doc.startswith(CLASS_TEXT)
        assert "import palvantoreth as palvek" in doc
        assert ".h(0)" in doc and ".cx(0, 1)" in doc and "shots=1024" in doc
        assert "'00'" in doc and "'11'" in doc

    def test_methods_enter_the_class_in_table_order(self):
        methods = [name for name, value in vars(pv.Circuit).items() if type(value).__name__ == "method_descriptor"]
        assert methods == [row[0] for row in GATE_METHODS]

    def test_getters(self):
        getters = [name for name, value in vars(pv.Circuit).items() if type(value).__name__ == "getset_descriptor"]
        assert sorted(getters) == ["depth", "gate_count", "num_qubits"]
        for name in getters:
            assert getattr(pv.Circuit, name).__doc__ == ""

    def test_no_protocols_beyond_len_and_repr(self):
        circuit = pv.Circuit(1)
        with pytest.raises(TypeError):
            iter(circuit)
        with pytest.raises(TypeError):
            circuit[0]
        assert circuit != pv.Circuit(1)


@pytest.mark.parametrize("name, signature, angles, qubits", GATE_METHODS)
def test_gate_method(name, signature, angles, qubits):
    method = getattr(pv.Circuit, name)
    assert method.__text_signature__ == signature
    assert method.__doc__ is None  # the signature header with no text after it
    circuit = pv.Circuit(3)
    assert getattr(circuit, name)(*gate_arguments(angles, qubits)) is None
    assert len(circuit) == circuit.gate_count == 1
    assert circuit.depth == 1


@pytest.mark.parametrize("name, signature, angles, qubits", GATE_METHODS)
def test_gate_method_by_keyword(name, signature, angles, qubits):
    parameters = signature[len("($self, ") : -1].split(", ")
    arguments = dict(zip(parameters, gate_arguments(angles, qubits)))
    circuit = pv.Circuit(3)
    getattr(circuit, name)(**dict(reversed(list(arguments.items()))))
    assert len(circuit) == 1


@pytest.mark.parametrize("name, signature, angles, qubits", GATE_METHODS)
def test_gate_method_stores_its_qubits_in_signature_order(name, signature, angles, qubits):
    # The range error names the first operand outside the table, so with only
    # the last operand out of range the operands must be stored in order.
    circuit = pv.Circuit(qubits - 1)
    getattr(circuit, name)(*gate_arguments(angles, qubits))
    with pytest.raises(ValueError) as caught:
        circuit.depth
    assert str(caught.value) == (
        f"operation 0 uses qubit {qubits - 1} but the circuit has {qubits - 1} qubits"
    )


class TestConstruction:
    @pytest.mark.parametrize("count", [0, 1, 2, 30, 10**12, 2**64 - 1])
    def test_any_qubit_count(self, count):
        circuit = pv.Circuit(count)
        assert circuit.num_qubits == count
        assert circuit.gate_count == 0 and circuit.depth == 0 and len(circuit) == 0
        assert repr(circuit) == f"Circuit(qubits={count}, gates=0, depth=0)"

    def test_keyword(self):
        assert pv.Circuit(num_qubits=4).num_qubits == 4

    def test_negative_count_raises_overflow_error(self):
        with pytest.raises(OverflowError):
            pv.Circuit(-1)

    def test_float_count_is_a_type_error(self):
        with pytest.raises(TypeError) as caught:
            pv.Circuit(2.0)
        assert str(caught.value) == "argument 'num_qubits': 'float' object cannot be interpreted as an integer"

    def test_huge_circuit_measures_without_a_table_per_qubit(self):
        circuit = pv.Circuit(10**12)
        circuit.h(10**12 - 1)
        circuit.cx(10**12 - 1, 0)
        circuit.h(5)
        assert repr(circuit) == "Circuit(qubits=1000000000000, gates=3, depth=2)"


class TestReports:
    def test_bell(self):
        circuit = pv.Circuit(2)
        circuit.h(0)
        circuit.cx(0, 1)
        assert repr(circuit) == "Circuit(qubits=2, gates=2, depth=2)"
        assert str(circuit) == repr(circuit)
        assert len(circuit) == 2

    def test_parallel_gates_share_a_layer(self):
        circuit = pv.Circuit(3)
        for q in range(3):
            circuit.h(q)
        assert circuit.gate_count == 3
        assert circuit.depth == 1

    def test_truth_follows_length(self):
        circuit = pv.Circuit(1)
        assert not circuit
        circuit.x(0)
        assert circuit

    def test_depth_is_computed_afresh(self):
        circuit = pv.Circuit(2)
        depths = []
        for _ in range(3):
            circuit.cx(0, 1)
            depths.append(circuit.depth)
        assert depths == [1, 2, 3]

    def test_repeated_operand_is_stored_as_given(self):
        circuit = pv.Circuit(1)
        circuit.cx(0, 0)
        assert repr(circuit) == "Circuit(qubits=1, gates=1, depth=1)"
        two = pv.Circuit(2)
        two.swap(1, 1)
        assert two.depth == 1

    def test_gate_methods_return_none_so_calls_do_not_chain(self):
        circuit = pv.Circuit(2)
        with pytest.raises(AttributeError):
            circuit.h(0).x(1)
        assert len(circuit) == 1


class TestQubitOutOfRange:
    def test_is_accepted_when_appended(self):
        circuit = pv.Circuit(2)
        circuit.x(5)
        assert len(circuit) == circuit.gate_count == 1
        assert circuit.num_qubits == 2

    @pytest.mark.parametrize("report", [repr, lambda c: c.depth])
    def test_depth_and_repr_raise_and_leave_the_instance_usable(self, report):
        circuit = pv.Circuit(2)
        circuit.h(0)
        circuit.x(5)
        with pytest.raises(ValueError) as caught:
            report(circuit)
        assert str(caught.value) == "operation 1 uses qubit 5 but the circuit has 2 qubits"
        assert len(circuit) == 2 and circuit.num_qubits == 2
        circuit.h(1)
        assert circuit.gate_count == 3

    def test_largest_index(self):
        circuit = pv.Circuit(1)
        circuit.h(2**64 - 1)
        with pytest.raises(ValueError, match="uses qubit 18446744073709551615 but"):
            circuit.depth
        with pytest.raises(OverflowError):
            circuit.h(2**64)


class TestFailedCallsAppendNothing:
    def test_overflow_in_the_last_index(self):
        circuit = pv.Circuit(2)
        with pytest.raises(OverflowError):
            circuit.crx(0.5, 0, -1)
        assert circuit.gate_count == 0

    def test_angles_are_converted_before_indices(self):
        circuit = pv.Circuit(2)
        with pytest.raises(TypeError) as caught:
            circuit.crx("half", -1, 0)
        assert str(caught.value).startswith("argument 'theta': ")
        assert len(circuit) == 0

    def test_conversion_follows_the_signature_not_the_keywords(self):
        circuit = pv.Circuit(2)
        with pytest.raises(TypeError) as caught:
            circuit.crx(tgt=-1, theta="half", ctrl=0)
        assert str(caught.value).startswith("argument 'theta': ")
        assert len(circuit) == 0

    def test_conversion_order_is_observable_through_side_effects(self):
        order = []

        class Angle:
            def __init__(self, name):
                self.name = name

            def __float__(self):
                order.append(self.name)
                return 0.0

        class Index:
            def __init__(self, name):
                self.name = name

            def __index__(self):
                order.append(self.name)
                return 0

        circuit = pv.Circuit(2)
        circuit.cu(
            tgt=Index("tgt"), gamma=Angle("gamma"), ctrl=Index("ctrl"),
            lam=Angle("lam"), phi=Angle("phi"), theta=Angle("theta"),
        )
        assert order == ["theta", "phi", "lam", "gamma", "ctrl", "tgt"]

    def test_angle_error_text_names_the_parameter(self):
        with pytest.raises(TypeError) as caught:
            pv.Circuit(1).u(0.1, 0.2, None, 0)
        assert str(caught.value).startswith("argument 'lam': ")


@pytest.mark.parametrize(
    "alias, original, arguments",
    [("cnot", "cx", (0, 1)), ("toffoli", "ccx", (0, 1, 2)), ("fredkin", "cswap", (0, 1, 2))],
)
def test_aliases_build_the_same_circuit(alias, original, arguments):
    by_alias = pv.Circuit(3)
    by_original = pv.Circuit(3)
    getattr(by_alias, alias)(*arguments)
    getattr(by_original, original)(*arguments)
    assert repr(by_alias) == repr(by_original)


def test_special_angles_are_accepted():
    circuit = pv.Circuit(1)
    circuit.rx(math.nan, 0)
    circuit.rz(math.inf, 0)
    circuit.rx(1, 0)
    assert circuit.gate_count == 3


class Index:
    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class Real:
    def __float__(self):
        return 0.25


class IntSubclass(int):
    pass


class FloatSubclass(float):
    pass


def outcome(call):
    """What a call does: its error (type and text) or the circuit it leaves."""
    circuit = pv.Circuit(2)
    try:
        call(circuit)
    except BaseException as error:
        return type(error), str(error), len(circuit)
    try:
        return repr(circuit), repr(pv.run(circuit).statevector)
    except ValueError as error:
        return len(circuit), str(error)


# Arguments of exact int and float type given by position take a short cut;
# keywords always take the general road. Both must agree on every argument,
# accepted or refused.
@pytest.mark.parametrize("theta", [
    0.5, -0.0, math.nan, 3, True, FloatSubclass(0.75), IntSubclass(2), Real(), Index(1), 10**400, 2**64, "x", None,
], ids=repr)
@pytest.mark.parametrize("qubit", [
    1, 0, True, False, IntSubclass(1), Index(1), 5, 2**64 - 1, 2**64, -1, 1.0, "1", None,
], ids=repr)
def test_positional_arguments_agree_with_keywords(theta, qubit):
    by_position = outcome(lambda c: c.crx(theta, 0, qubit))
    by_keyword = outcome(lambda c: c.crx(theta=theta, ctrl=0, tgt=qubit))
    assert by_position == by_keyword


@pytest.mark.parametrize("call, error, text", [
    (lambda c: c.h(), TypeError, "Circuit.h() missing 1 required positional argument: 'qubit'"),
    (lambda c: c.h(0, 1), TypeError, "Circuit.h() takes 1 positional arguments but 2 were given"),
    (lambda c: c.h(0, qubit=0), TypeError, "Circuit.h() got multiple values for argument 'qubit'"),
    (lambda c: c.rx(0.5, 0, 1), TypeError, "Circuit.rx() takes 2 positional arguments but 3 were given"),
    (lambda c: c.rx(0.5, 0, theta=1.0), TypeError, "Circuit.rx() got multiple values for argument 'theta'"),
    (lambda c: c.rx(0.5, q=0), TypeError, "Circuit.rx() got an unexpected keyword argument 'q'"),
    (lambda c: c.h(-1), OverflowError, None),
    (lambda c: c.rx(10**400, 0), OverflowError, None),
    (lambda c: c.h(1.0), TypeError, "argument 'qubit': 'float' object cannot be interpreted as an integer"),
])
def test_binding_errors_of_plain_calls(call, error, text):
    circuit = pv.Circuit(2)
    with pytest.raises(error) as caught:
        call(circuit)
    if text is not None:
        assert str(caught.value) == text
    assert len(circuit) == 0
