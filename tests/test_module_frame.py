"""The module frame: registration, constants, classes, argument binding and
conversion, the argument-error rewording and borrow conflicts.

Until the other entries exist these tests reach the binding layer through the
Circuit class, whose methods use the same machinery as every other entry.
"""

import importlib.util
import weakref

import pytest

import palvantoreth as pv

REGISTRATION_ORDER = [
    "Circuit",
    "RunResult",
    "run",
    "run_qasm",
    "validate_qasm",
    "normalize",
    "normalize_qasm",
    "conventions",
    "CheckResult",
    "DEFAULT_SEED",
    "CONVENTION_STANDARD",
    "CONVENTION_REVERSED",
]


def test_all_lists_the_registered_names_in_registration_order():
    assert pv.__all__ == [name for name in REGISTRATION_ORDER if hasattr(pv, name)]
    assert {name for name in dir(pv) if not name.startswith("_")} == set(pv.__all__)


def test_module_docstring_is_empty_text():
    assert pv.__doc__ == ""


def test_constants():
    assert type(pv.DEFAULT_SEED) is int and pv.DEFAULT_SEED == 16045690984503098046 == 0xDEADBEEFCAFEBABE
    assert type(pv.CONVENTION_STANDARD) is str and pv.CONVENTION_STANDARD == "standard"
    assert type(pv.CONVENTION_REVERSED) is str and pv.CONVENTION_REVERSED == "reversed"


def test_rebinding_the_constants_changes_no_default(monkeypatch):
    circuit = pv.Circuit(2)
    circuit.h(0)
    circuit.h(1)
    circuit.rz(0.5, 0)
    before = (pv.run(circuit, 200).counts, pv.run(pv.normalize(circuit)).statevector)
    assert before[1] != pv.run(circuit).statevector
    monkeypatch.setattr(pv, "DEFAULT_SEED", 1)
    # Were the defaults read back, normalize would now be a plain copy.
    monkeypatch.setattr(pv, "CONVENTION_REVERSED", "standard")
    after = (pv.run(circuit, 200).counts, pv.run(pv.normalize(circuit)).statevector)
    assert after == before
    assert pv.run(circuit, 200).counts == pv.run(circuit, 200, 0xDEADBEEFCAFEBABE).counts != pv.run(circuit, 200, 1).counts


def test_second_initialisation_is_refused():
    spec = importlib.util.spec_from_file_location("palvantoreth", pv.__file__)
    with pytest.raises(ImportError) as caught:
        importlib.util.module_from_spec(spec)
    assert str(caught.value) == (
        "PyO3 modules compiled for CPython 3.8 or older may only be initialized once per interpreter process"
    )
    # The module already loaded goes on working.
    assert repr(pv.Circuit(1)) == "Circuit(qubits=1, gates=0, depth=0)"


class TestClassObjects:
    def test_names(self):
        assert pv.Circuit.__module__ == "builtins"
        assert pv.Circuit.__name__ == "Circuit"
        assert pv.Circuit.__qualname__ == "Circuit"
        assert pv.Circuit.__bases__ == (object,)

    def test_not_a_base_type(self):
        with pytest.raises(TypeError):

            class Derived(pv.Circuit):
                pass

    def test_no_instance_dictionary_or_weak_reference(self):
        circuit = pv.Circuit(1)
        with pytest.raises(AttributeError):
            circuit.label = "bell"
        assert not hasattr(circuit, "__dict__")
        with pytest.raises(TypeError):
            weakref.ref(circuit)

    def test_getters_are_read_only(self):
        circuit = pv.Circuit(1)
        with pytest.raises(AttributeError):
            circuit.num_qubits = 3
        assert circuit.num_qubits == 1


# (call, exact TypeError text) for the binding layer's own messages.
BINDING_ERRORS = [
    (lambda c: c.h(), "Circuit.h() missing 1 required positional argument: 'qubit'"),
    (lambda c: c.cx(), "Circuit.cx() missing 2 required positional arguments: 'ctrl' and 'tgt'"),
    (lambda c: c.ccx(), "Circuit.ccx() missing 3 required positional arguments: 'c0', 'c1', and 'tgt'"),
    (lambda c: c.cu(0.1, 0.2), "Circuit.cu() missing 4 required positional arguments: 'lam', 'gamma', 'ctrl', and 'tgt'"),
    (lambda c: c.cx(tgt=1), "Circuit.cx() missing 1 required positional argument: 'ctrl'"),
    (lambda c: c.crx(0.5, tgt=1), "Circuit.crx() missing 1 required positional argument: 'ctrl'"),
    (lambda c: c.h(0, 1), "Circuit.h() takes 1 positional arguments but 2 were given"),
    (lambda c: c.cx(0, 1, 2, 3), "Circuit.cx() takes 2 positional arguments but 4 were given"),
    (lambda c: c.h(qubit=0, Qubit=1), "Circuit.h() got an unexpected keyword argument 'Qubit'"),
    (lambda c: c.h(0, qubit=0), "Circuit.h() got multiple values for argument 'qubit'"),
    (lambda c: pv.Circuit(), "Circuit.__new__() missing 1 required positional argument: 'num_qubits'"),
    (lambda c: pv.Circuit(1, 2), "Circuit.__new__() takes 1 positional arguments but 2 were given"),
    (lambda c: pv.Circuit(n=1), "Circuit.__new__() got an unexpected keyword argument 'n'"),
    # Surplus positional arguments are reported before any keyword problem.
    (lambda c: c.h(0, 1, bogus=2), "Circuit.h() takes 1 positional arguments but 2 were given"),
    # Of two keyword problems the first in the keyword dictionary wins.
    (lambda c: c.cx(0, ctrl=1, bogus=2), "Circuit.cx() got multiple values for argument 'ctrl'"),
    (lambda c: c.cx(0, bogus=2, ctrl=1), "Circuit.cx() got an unexpected keyword argument 'bogus'"),
    # A missing argument is reported only when nothing else is wrong.
    (lambda c: c.ccx(bogus=1), "Circuit.ccx() got an unexpected keyword argument 'bogus'"),
]


@pytest.mark.parametrize("call, message", BINDING_ERRORS)
def test_binding_errors(call, message):
    circuit = pv.Circuit(3)
    with pytest.raises(TypeError) as caught:
        call(circuit)
    assert type(caught.value) is TypeError
    assert str(caught.value) == message
    assert len(circuit) == 0


BELL = "OPENQASM 2.0;\nqreg q[2];\nh q[0];\ncx q[0], q[1];"
SURROGATE = {"ab\ud800cd": 1}


# A keyword holding a lone surrogate has no UTF-8 form; the message still
# names it, each surrogate written as U+FFFD.
@pytest.mark.parametrize(
    "call, message",
    [
        (lambda c: pv.validate_qasm(BELL, **SURROGATE), "validate_qasm() got an unexpected keyword argument 'ab\ufffdcd'"),
        (lambda c: pv.run_qasm(BELL, **SURROGATE), "run_qasm() got an unexpected keyword argument 'ab\ufffdcd'"),
        (lambda c: pv.run(c, **SURROGATE), "run() got an unexpected keyword argument 'ab\ufffdcd'"),
        (lambda c: c.h(0, **SURROGATE), "Circuit.h() got an unexpected keyword argument 'ab\ufffdcd'"),
        (lambda c: c.cu(**SURROGATE), "Circuit.cu() got an unexpected keyword argument 'ab\ufffdcd'"),
        (lambda c: pv.Circuit(**SURROGATE), "Circuit.__new__() got an unexpected keyword argument 'ab\ufffdcd'"),
        (lambda c: pv.normalize(c, **SURROGATE), "normalize() got an unexpected keyword argument 'ab\ufffdcd'"),
        (lambda c: pv.conventions(**SURROGATE), "conventions() got an unexpected keyword argument 'ab\ufffdcd'"),
        (
            lambda c: pv.run(c).top_states(**SURROGATE),
            "RunResult.top_states() got an unexpected keyword argument 'ab\ufffdcd'",
        ),
        (
            lambda c: pv.validate_qasm(BELL, **{"\udfff\ud800x": 1}),
            "validate_qasm() got an unexpected keyword argument '\ufffd\ufffdx'",
        ),
    ],
)
def test_unexpected_keyword_with_a_lone_surrogate_is_named(call, message):
    with pytest.raises(TypeError) as caught:
        call(pv.Circuit(2))
    assert str(caught.value) == message


def test_conversion_messages_keep_text_around_a_lone_surrogate():
    with pytest.raises(TypeError) as caught:
        pv.Circuit(1).h(raising_index(TypeError("bad \ud800 index")))
    assert str(caught.value) == "argument 'qubit': bad \ufffd index"
    class Odd:
        pass

    Odd.__qualname__ = "Odd\udc80Name"
    oddly_named = Odd()
    with pytest.raises(TypeError) as caught:
        pv.run(pv.Circuit(1), backend=oddly_named)
    assert str(caught.value) == "argument 'backend': 'Odd\ufffdName' object cannot be converted to 'PyString'"


@pytest.mark.parametrize("name", ["backend", "from_convention"])
def test_text_arguments_with_a_lone_surrogate_raise_unicode_encode_error(name):
    call = pv.conventions if name == "backend" else pv.normalize_qasm
    arguments = {} if name == "backend" else {"source": BELL}
    with pytest.raises(UnicodeEncodeError):
        call(**arguments, **{name: "state\ud800vector"})


def test_binding_errors_come_before_any_conversion():
    converted = []

    class Index:
        def __index__(self):
            converted.append(True)
            return 0

    with pytest.raises(TypeError, match="missing 1 required"):
        pv.Circuit(2).cx(Index())
    assert converted == []


def stored_qubit(argument):
    """The qubit index a gate call stores, read back through the range error."""
    circuit = pv.Circuit(0)
    circuit.x(argument)
    with pytest.raises(ValueError) as caught:
        circuit.depth
    return int(str(caught.value).split(" uses qubit ")[1].split(" ")[0])


class IndexOf:
    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class IntSubclass(int):
    pass


@pytest.mark.parametrize(
    "argument, expected",
    [
        (7, 7),
        (True, 1),
        (False, 0),
        (IntSubclass(4), 4),
        (IndexOf(3), 3),
        (18446744073709551615, 18446744073709551615),
    ],
)
def test_unsigned_conversion_accepts(argument, expected):
    assert stored_qubit(argument) == expected


@pytest.mark.parametrize("argument", [-1, 2**64, IndexOf(-5), IndexOf(2**70)])
def test_unsigned_conversion_out_of_range_raises_overflow_error_unchanged(argument):
    with pytest.raises(OverflowError) as caught:
        pv.Circuit(1).x(argument)
    assert not str(caught.value).startswith("argument")


@pytest.mark.parametrize("argument", [1.5, 2.0, "3", None, [1], IndexOf(2.0)])
def test_unsigned_conversion_refusal_is_reworded(argument):
    with pytest.raises(TypeError) as caught:
        pv.Circuit(1).x(argument)
    assert type(caught.value) is TypeError
    assert str(caught.value).startswith("argument 'qubit': ")


class FloatOf:
    def __init__(self, value):
        self.value = value

    def __float__(self):
        return self.value


@pytest.mark.parametrize("angle", [0.5, 1, True, float("nan"), float("inf"), -float("inf"), FloatOf(0.25), IndexOf(2)])
def test_double_conversion_accepts(angle):
    circuit = pv.Circuit(1)
    circuit.rx(angle, 0)
    assert len(circuit) == 1


@pytest.mark.parametrize("angle", ["0.5", None, [0.5], object()])
def test_double_conversion_refusal_is_reworded(angle):
    with pytest.raises(TypeError) as caught:
        pv.Circuit(1).rx(angle, 0)
    assert type(caught.value) is TypeError
    assert str(caught.value).startswith("argument 'theta': ")


def test_double_conversion_of_too_large_int_raises_overflow_error():
    with pytest.raises(OverflowError):
        pv.Circuit(1).rz(10**400, 0)


def raising_index(exception):
    class Raising:
        def __index__(self):
            raise exception

    return Raising()


class TestArgumentError:
    def test_exact_type_error_is_reworded_without_cause_or_context(self):
        with pytest.raises(TypeError) as caught:
            pv.Circuit(1).h(raising_index(TypeError("no index here")))
        assert str(caught.value) == "argument 'qubit': no index here"
        assert caught.value.__cause__ is None
        assert caught.value.__context__ is None
        assert caught.value.__suppress_context__ is True

    def test_reworded_error_keeps_the_conversion_errors_own_cause(self):
        cause = KeyError("inner")
        conversion_error = TypeError("bad index")
        conversion_error.__cause__ = cause
        with pytest.raises(TypeError) as caught:
            pv.Circuit(1).h(raising_index(conversion_error))
        assert caught.value is not conversion_error
        assert str(caught.value) == "argument 'qubit': bad index"
        assert caught.value.__cause__ is cause
        assert caught.value.__context__ is None

    @pytest.mark.parametrize("exception", [type("TypeErrorSubclass", (TypeError,), {})("sub"), ValueError("v"), KeyError("k")])
    def test_other_errors_pass_unchanged(self, exception):
        with pytest.raises(type(exception)) as caught:
            pv.Circuit(1).h(raising_index(exception))
        assert caught.value is exception


class TestBorrowConflicts:
    def test_shared_access_during_a_gate_call_is_refused(self):
        circuit = pv.Circuit(2)
        circuit.h(0)
        seen = []

        class ReadsDepth:
            def __index__(self):
                seen.append(circuit.depth)
                return 0

        with pytest.raises(RuntimeError) as caught:
            circuit.x(ReadsDepth())
        assert str(caught.value) == "Already mutably borrowed"
        assert seen == []
        assert len(circuit) == 1

    @pytest.mark.parametrize("read", [len, repr, str, lambda c: c.num_qubits, lambda c: c.gate_count])
    def test_every_shared_access_is_refused(self, read):
        circuit = pv.Circuit(2)

        class Reads:
            def __index__(self):
                read(circuit)
                return 0

        with pytest.raises(RuntimeError, match="^Already mutably borrowed$"):
            circuit.cx(0, Reads())
        assert len(circuit) == 0

    def test_nested_gate_call_is_refused(self):
        circuit = pv.Circuit(2)

        class AppendsAGate:
            def __index__(self):
                circuit.h(0)
                return 0

        with pytest.raises(RuntimeError) as caught:
            circuit.x(AppendsAGate())
        assert str(caught.value) == "Already borrowed"
        assert len(circuit) == 0

    def test_caught_conflict_lets_the_outer_call_finish(self):
        circuit = pv.Circuit(2)
        inner = []

        class CatchesTheConflict:
            def __index__(self):
                try:
                    circuit.h(0)
                except RuntimeError as error:
                    inner.append(str(error))
                return 1

        circuit.x(CatchesTheConflict())
        assert inner == ["Already borrowed"]
        assert len(circuit) == 1

    def test_borrow_is_released_after_a_failed_call(self):
        circuit = pv.Circuit(2)
        with pytest.raises(TypeError):
            circuit.h("zero")
        circuit.h(0)
        assert repr(circuit) == "Circuit(qubits=2, gates=1, depth=1)"

    def test_other_instances_are_not_affected(self):
        circuit = pv.Circuit(2)
        other = pv.Circuit(2)

        class UsesAnother:
            def __index__(self):
                other.h(0)
                return other.depth

        circuit.x(UsesAnother())
        assert len(circuit) == 1 and len(other) == 1


def test_gate_methods_are_bound_builtins_with_signature_docstrings():
    assert pv.Circuit.h.__text_signature__ == "($self, qubit)"
    assert pv.Circuit.h.__doc__ is None  # the signature header alone, no text
    assert pv.Circuit(1).h.__self__ is not None
