"""run: arguments and their conversion order, backend selection by name or by
noise rates, the backends' refusals and the conversion of the result."""

import math
import os
import subprocess
import sys
import textwrap

import pytest

import palvantoreth as pv

UNKNOWN = "unknown backend '{}'; available: statevector, quantrs2, roqoqo, noisy, density-matrix"
H = 0.7071067811865476


def bell():
    c = pv.Circuit(2)
    c.h(0)
    c.cx(0, 1)
    return c


def outcome(result):
    return (result.statevector, result.probabilities, result.counts)


def test_docstring_and_text_signature():
    assert pv.run.__text_signature__ == (
        '(circuit, shots=0, seed=..., backend="statevector", depolarizing_1q=None, '
        "depolarizing_2q=None, amplitude_damping=None, readout_error=None)"
    )
    doc = pv.run.__doc__
    assert doc.startswith(
        "Simulate a circuit and return measurement results.\n\nArgs:\n"
        "    circuit (Circuit): Circuit built with the builder API.\n"
        "    shots (int): Measurement samples. ``0`` returns exact statevector only.\n"
        "    seed (int): PRNG seed for reproducible counts. Default: ``palvek.DEFAULT_SEED``.\n"
        '    backend (str): ``"statevector"`` (default), ``"quantrs2"``, ``"roqoqo"``, or ``"noisy"``.\n'
        "    depolarizing_1q (float | None): Single-qubit depolarizing error rate (0\u20131).\n"
        "        If set, activates the noisy backend regardless of ``backend`` kwarg.\n"
        "    depolarizing_2q (float | None): Two-qubit depolarizing error rate (0\u20131).\n"
        "    amplitude_damping (float | None): T1 decay rate \u03b3 per gate step.\n"
        "    readout_error (float | None): Classical bit-flip probability at measurement.\n"
        "\nReturns:\n"
        "    RunResult: Simulation result with ``.counts``, ``.probabilities``, ``.statevector``.\n"
        "\nExample (noiseless)::\n\n"
    )
    assert "\nExample (NISQ noise)::\n\n    " in doc
    assert not doc.endswith("\n")


def test_only_a_circuit_runs_exactly_on_the_native_backend_without_counts():
    result = pv.run(bell())
    assert result.counts == {}
    assert result.statevector == [(H, 0.0), (0.0, 0.0), (0.0, 0.0), (H, 0.0)]
    assert result.probabilities == [H * H, 0.0, 0.0, H * H]


def test_default_seed_is_the_module_constant():
    assert pv.run(bell(), 500).counts == pv.run(bell(), 500, 0xDEADBEEFCAFEBABE).counts
    assert pv.run(bell(), 500).counts != pv.run(bell(), 500, 1).counts


@pytest.mark.parametrize("name, alias", [("statevector", "native"), ("density-matrix", "dm")])
def test_aliases_give_the_same_result(name, alias):
    assert outcome(pv.run(bell(), 100, 3, name)) == outcome(pv.run(bell(), 100, 3, alias))


@pytest.mark.parametrize("name", ["Statevector", " statevector", "statevector ", "gpu", "", "n\u00e4tive", "'x'"])
def test_unknown_backend_names_are_quoted_unchanged(name):
    with pytest.raises(ValueError) as caught:
        pv.run(bell(), backend=name)
    assert str(caught.value) == UNKNOWN.format(name)


def test_all_rates_none_fall_back_to_the_named_backend():
    with pytest.raises(ValueError, match="unknown backend 'gpu'"):
        pv.run(bell(), backend="gpu", depolarizing_1q=None, depolarizing_2q=None, amplitude_damping=None,
               readout_error=None)


def test_any_rate_selects_the_noisy_backend_whatever_the_name():
    result = pv.run(bell(), 50, 1, "gpu", readout_error=0.0)
    assert sum(result.counts.values()) == 50
    # A readout error of 0 keeps the native state but samples with the noisy generator.
    assert result.statevector == pv.run(bell()).statevector
    assert result.counts == pv.run(bell(), 50, 1, "noisy", readout_error=0.0).counts


def test_named_noisy_backend_uses_the_fixed_model_only_without_rates():
    fixed = pv.run(bell(), 200, 8, "noisy")
    assert outcome(fixed) == outcome(pv.run(bell(), 200, 8, depolarizing_1q=0.001, depolarizing_2q=0.01))
    assert outcome(pv.run(bell(), 200, 8, "noisy", readout_error=0.0)) != outcome(fixed)


def test_amplitude_damping_fills_only_the_channels_without_depolarizing_rate():
    both = dict(depolarizing_1q=0.2, depolarizing_2q=0.3)
    assert outcome(pv.run(bell(), 100, 2, **both, amplitude_damping=0.4)) == outcome(pv.run(bell(), 100, 2, **both))
    assert outcome(pv.run(bell(), 100, 2, depolarizing_1q=0.2, amplitude_damping=0.4)) != outcome(
        pv.run(bell(), 100, 2, depolarizing_1q=0.2))


@pytest.mark.parametrize("rate", [0.0, -0.5, 1.5, math.inf, math.nan])
def test_rates_pass_unchecked(rate):
    result = pv.run(bell(), 20, 4, depolarizing_1q=rate, depolarizing_2q=rate, readout_error=rate)
    assert sum(result.counts.values()) == 20


def test_amplitude_damping_above_one_gives_not_a_number():
    c = pv.Circuit(1)
    c.id(0)
    re, im = pv.run(c, amplitude_damping=2.0).statevector[1]
    assert math.isnan(re) and math.isnan(im)


CONVERSION_ERRORS = [
    (dict(circuit=5), TypeError, "argument 'circuit': 'int' object cannot be converted to 'Circuit'"),
    (dict(circuit=None), TypeError, "argument 'circuit': 'NoneType' object cannot be converted to 'Circuit'"),
    (dict(shots=-1), OverflowError, "can't convert negative int to unsigned"),
    (dict(shots=1.5), TypeError, "argument 'shots': 'float' object cannot be interpreted as an integer"),
    (dict(shots=None), TypeError, "argument 'shots': 'NoneType' object cannot be interpreted as an integer"),
    (dict(seed=2**64), OverflowError, "int too big to convert"),
    (dict(seed=None), TypeError, "argument 'seed': 'NoneType' object cannot be interpreted as an integer"),
    (dict(backend=None), TypeError, "argument 'backend': 'NoneType' object cannot be converted to 'PyString'"),
    # The name is converted even though a rate makes it irrelevant.
    (dict(backend=b"noisy", readout_error=0.1), TypeError,
     "argument 'backend': 'bytes' object cannot be converted to 'PyString'"),
    # A bad rate is found before the unknown name.
    (dict(backend="gpu", readout_error="x"), TypeError, "argument 'readout_error': must be real number, not str"),
    (dict(depolarizing_1q=[1]), TypeError, "argument 'depolarizing_1q': must be real number, not list"),
    # Conversion stops at the first failure, in declaration order.
    (dict(shots=-1, seed=None), OverflowError, "can't convert negative int to unsigned"),
]


@pytest.mark.parametrize("kwargs, error, text", CONVERSION_ERRORS)
def test_conversion_errors(kwargs, error, text):
    kwargs = {"circuit": bell(), **kwargs}
    with pytest.raises(error) as caught:
        pv.run(**kwargs)
    assert str(caught.value) == text


@pytest.mark.parametrize("args, kwargs, text", [
    ((), {}, "run() missing 1 required positional argument: 'circuit'"),
    ((1, 2, 3, "x", None, None, None, None, None), {}, "run() takes from 1 to 8 positional arguments but 9 were given"),
    ((1,), {"foo": 1}, "run() got an unexpected keyword argument 'foo'"),
    ((1, 2), {"shots": 3}, "run() got multiple values for argument 'shots'"),
])
def test_binding_errors(args, kwargs, text):
    with pytest.raises(TypeError) as caught:
        pv.run(*args, **kwargs)
    assert str(caught.value) == text


@pytest.mark.parametrize("qubits, backend, text", [
    (23, "statevector", "backend error: native backend supports up to 22 qubits, circuit has 23"),
    (23, "native", "backend error: native backend supports up to 22 qubits, circuit has 23"),
    (23, "roqoqo", "backend error: roqoqo backend supports up to 22 qubits, circuit has 23"),
    (23, "quantrs2", "backend error: quantrs2 backend supports up to 22 qubits, circuit has 23"),
    (13, "density-matrix", "backend error: density-matrix backend supports up to 12 qubits, circuit has 13"),
    (13, "dm", "backend error: density-matrix backend supports up to 12 qubits, circuit has 13"),
    (19, "noisy", "backend error: noisy backend supports up to 18 qubits, circuit has 19"),
    (2**64 - 1, "native", "backend error: native backend supports up to 22 qubits, circuit has 18446744073709551615"),
])
def test_backends_refuse_circuits_above_their_limit(qubits, backend, text):
    with pytest.raises(ValueError) as caught:
        pv.run(pv.Circuit(qubits), backend=backend)
    assert str(caught.value) == text


def test_noise_rates_apply_the_noisy_limit():
    with pytest.raises(ValueError, match="noisy backend supports up to 18 qubits, circuit has 19"):
        pv.run(pv.Circuit(19), readout_error=0.1)
    assert len(pv.run(pv.Circuit(19)).statevector) == 2**19


ALL_BACKENDS = ["statevector", "native", "roqoqo", "quantrs2", "density-matrix", "dm", "noisy"]


@pytest.mark.parametrize("backend", ALL_BACKENDS)
@pytest.mark.parametrize("qubit", [2, 64, 65, 2**64 - 1])
def test_operations_outside_the_circuit_raise_without_wrapping(backend, qubit):
    c = pv.Circuit(2)
    c.h(0)
    c.cx(0, qubit)
    with pytest.raises(ValueError) as caught:
        pv.run(c, 10, backend=backend)
    assert str(caught.value) == "operation 1 uses qubit {} but the circuit has 2 qubits".format(qubit)


@pytest.mark.parametrize("backend", ALL_BACKENDS[:-1])
def test_every_noiseless_name_runs_a_bell_pair(backend):
    result = pv.run(bell(), 100, 6, backend)
    assert set(result.counts) == {"00", "11"} and sum(result.counts.values()) == 100
    assert [round(p, 12) for p in result.probabilities] == [0.5, 0.0, 0.0, 0.5]


def test_zero_qubits():
    result = pv.run(pv.Circuit(0), 5)
    assert (result.statevector, result.probabilities, result.counts) == ([(1.0, 0.0)], [1.0], {"0": 5})
    assert pv.run(pv.Circuit(0), 5, backend="noisy").counts == {"": 5}


def test_runs_repeat_and_leave_the_circuit_usable():
    c = bell()
    assert outcome(pv.run(c, 300, 5, "noisy")) == outcome(pv.run(c, 300, 5, "noisy"))
    c.x(1)  # the shared borrow has been released
    assert repr(c) == "Circuit(qubits=2, gates=3, depth=3)"


def test_the_circuit_is_borrowed_while_arguments_convert():
    c = bell()

    class AppendsAGate:
        def __index__(self):
            c.h(0)
            return 3

    with pytest.raises(RuntimeError, match="Already borrowed"):
        pv.run(c, shots=AppendsAGate())
    assert len(c) == 2


@pytest.mark.skipif(
    "libasan" in os.environ.get("LD_PRELOAD", ""),
    reason="under AddressSanitizer a failed operator new ends the process instead of throwing std::bad_alloc",
)
def test_a_state_that_cannot_be_allocated_raises_memory_error():
    # Run under an address-space limit too small for a 22-qubit state.
    script = textwrap.dedent("""
        import resource
        import palvantoreth as pv
        c = pv.Circuit(22)
        with open("/proc/self/status") as status:
            vm = next(int(line.split()[1]) for line in status if line.startswith("VmSize:")) * 1024
        resource.setrlimit(resource.RLIMIT_AS, (vm + 32 * 2**20, resource.RLIM_INFINITY))
        try:
            pv.run(c)
        except MemoryError:
            print("MemoryError")
    """)
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60)
    assert done.stdout.strip() == "MemoryError", done.stderr
