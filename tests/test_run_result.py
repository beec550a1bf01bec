"""The RunResult class: its views of a finished run, top_states and repr."""

import gc
import math

import pytest

import palvantoreth as pv

H = 0.7071067811865476


def circuit(n, *gates):
    c = pv.Circuit(n)
    for name, *args in gates:
        getattr(c, name)(*args)
    return c


BELL = circuit(2, ("h", 0), ("cx", 0, 1))


def test_class_properties_and_docstrings():
    assert (pv.RunResult.__module__, pv.RunResult.__qualname__) == ("builtins", "RunResult")
    assert pv.RunResult.__doc__ == (
        "Result of a quantum circuit simulation.\n"
        "\n"
        "Attributes:\n"
        "    counts (dict[str, int]): Bitstring measurement counts when shots > 0.\n"
        "    probabilities (list[float]): Probability of each basis state (always available).\n"
        "\n"
        "Statevector is available as a list of ``(re, im)`` tuples via :attr:`statevector`.\n"
        "Convert to Python complex: ``[complex(re, im) for re, im in result.statevector]``."
    )
    assert pv.RunResult.counts.__doc__ in ("", None)
    assert pv.RunResult.probabilities.__doc__ in ("", None)
    assert pv.RunResult.statevector.__doc__ == "Statevector as a list of ``(real, imag)`` tuples."
    assert pv.RunResult.top_states.__text_signature__ == "($self, n=5)"
    assert pv.RunResult.top_states.__doc__ == (
        "Top ``n`` basis states by probability: ``[(bitstring, probability), ...]``.")


def test_cannot_be_constructed_or_subclassed():
    with pytest.raises(TypeError, match="^No constructor defined for RunResult$"):
        pv.RunResult()
    with pytest.raises(TypeError):
        type("Sub", (pv.RunResult,), {})


def test_getters_build_fresh_objects():
    result = pv.run(BELL, 100)
    for name in ("counts", "probabilities", "statevector"):
        first, second = getattr(result, name), getattr(result, name)
        assert first == second and first is not second
    first = result.counts
    first["00"] = -1
    assert result.counts["00"] != -1


def test_statevector_pairs_and_probabilities_agree():
    c = circuit(2, ("u", 0.3, 1.1, -0.7, 0), ("cry", 0.9, 0, 1))
    result = pv.run(c)
    assert all(type(pair) is tuple and len(pair) == 2 for pair in result.statevector)
    assert result.probabilities == [re * re + im * im for re, im in result.statevector]


def test_read_back_lists_are_tracked_and_hold_floats():
    result = pv.run(circuit(2, ("x", 0), ("z", 0), ("ry", -0.0, 1)))
    statevector, probabilities = result.statevector, result.probabilities
    assert gc.is_tracked(statevector) and gc.is_tracked(probabilities)
    assert all(type(re) is float and type(im) is float for re, im in statevector)
    assert all(type(p) is float for p in probabilities)
    assert statevector == [(0.0, 0.0), (-1.0, 0.0), (0.0, 0.0), (0.0, 0.0)]
    assert probabilities == [0.0, 1.0, 0.0, 0.0]


@pytest.mark.parametrize("c, shots, text", [
    (circuit(1, ("x", 0)), 0, "RunResult(statevector, peak_prob=1.0000)"),
    (circuit(1, ("x", 0)), 1024, "RunResult(states=1, top=[|1\u27e9:1024])"),
    (circuit(1, ("rx", math.nan, 0)), 0, "RunResult(statevector, peak_prob=0.0000)"),
])
def test_repr_forms(c, shots, text):
    result = pv.run(c, shots)
    assert repr(result) == text
    assert str(result) == text


def test_repr_lists_the_three_most_frequent_and_counts_all():
    result = pv.run(circuit(3, ("h", 0), ("h", 1), ("h", 2)), 4000, 3)
    top = sorted(result.counts.items(), key=lambda kv: -kv[1])[:3]
    expected = ", ".join("|{}\u27e9:{}".format(k, v) for k, v in top)
    assert repr(result) == "RunResult(states=8, top=[{}])".format(expected)


def test_repr_ties_follow_the_counts_order():
    # With the counts ascending by bitstring, equal counts list in that order.
    result = pv.run(circuit(2, ("x", 0)), 3, readout_error=0.5, seed=11)
    ranked = sorted(result.counts.items(), key=lambda kv: -kv[1])[:3]
    assert list(result.counts) == sorted(result.counts)
    assert repr(result).endswith("top=[{}])".format(", ".join("|{}\u27e9:{}".format(*kv) for kv in ranked)))


@pytest.mark.parametrize("gates", [
    [("h", q) for q in range(5)],           # 0.03125000000000002: rounds up to 0.0313
    [("ry", 0.3, 0)],
    [("ry", 2.0943951023931953, 0), ("h", 1)],
    [("u", 1.0, 0.2, 0.4, 0), ("rx", 2.2, 1), ("cx", 0, 1)],
])
def test_peak_is_correctly_rounded_to_four_digits(gates):
    result = pv.run(circuit(5, *gates))
    peak = max(result.probabilities)
    assert repr(result) == "RunResult(statevector, peak_prob={})".format(format(peak, ".4f"))


def test_top_states_of_a_bell_pair():
    half = H * H
    assert pv.run(BELL).top_states() == [("00", half), ("11", half), ("01", 0.0), ("10", 0.0)]


@pytest.mark.parametrize("args, kwargs, expected", [
    ((0,), {}, []),
    ((100,), {}, [("00", H * H), ("11", H * H), ("01", 0.0), ("10", 0.0)]),
    ((), {"n": 1}, [("00", H * H)]),
    ((2,), {}, [("00", H * H), ("11", H * H)]),
])
def test_top_states_keeps_at_most_n(args, kwargs, expected):
    assert pv.run(BELL).top_states(*args, **kwargs) == expected


def test_top_states_pads_bitstrings_and_handles_zero_qubits():
    assert pv.run(circuit(3, ("x", 0))).top_states(1) == [("001", 1.0)]
    assert pv.run(circuit(1)).top_states() == [("0", 1.0), ("1", 0.0)]
    assert pv.run(pv.Circuit(0)).top_states() == [("0", 1.0)]


def test_top_states_with_not_a_number_keeps_every_entry():
    result = pv.run(circuit(3, ("h", 0), ("rx", math.nan, 1)))
    top = result.top_states(100)
    assert sorted(bits for bits, _ in top) == [format(i, "03b") for i in range(8)]


def stable_order(probabilities):
    """Indices by descending probability, NaNs last, ties by ascending index."""
    return sorted(range(len(probabilities)),
                  key=lambda i: (math.isnan(probabilities[i]), 0.0 if math.isnan(probabilities[i]) else -probabilities[i]))


TIED = circuit(5, ("h", 0), ("h", 2), ("h", 4), ("ry", 0.4, 1))
WITH_NAN = circuit(4, ("h", 0), ("h", 1), ("cx", 0, 2), ("rx", math.nan, 3), ("h", 3))


@pytest.mark.parametrize("c", [TIED, WITH_NAN, circuit(3)], ids=["ties", "nan", "basis"])
@pytest.mark.parametrize("n", [0, 1, 3, 7, 8, 9, 31, 32, 100])
def test_top_states_order_is_a_stable_sort_by_probability(c, n):
    result = pv.run(c)
    p = result.probabilities
    expected = [(format(i, f"0{c.num_qubits}b"), p[i]) for i in stable_order(p)[:n]]
    top = result.top_states(n)
    assert [bits for bits, _ in top] == [bits for bits, _ in expected]
    assert all(a == b or (math.isnan(a) and math.isnan(b)) for (_, a), (_, b) in zip(top, expected))


@pytest.mark.parametrize("args, kwargs, error, text", [
    ((None,), {}, TypeError, "argument 'n': 'NoneType' object cannot be interpreted as an integer"),
    ((-1,), {}, OverflowError, "can't convert negative int to unsigned"),
    ((1, 2), {}, TypeError, "RunResult.top_states() takes from 0 to 1 positional arguments but 2 were given"),
    ((), {"k": 1}, TypeError, "RunResult.top_states() got an unexpected keyword argument 'k'"),
])
def test_top_states_errors(args, kwargs, error, text):
    with pytest.raises(error) as caught:
        pv.run(BELL).top_states(*args, **kwargs)
    assert str(caught.value) == text
