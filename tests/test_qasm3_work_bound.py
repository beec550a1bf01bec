"""OpenQASM 3 inlining repeats work that adds no operation: evaluating a long
parameter at every expansion, binding formals, walking bodies. It is counted
in binding steps and refused past the bound, as OpenQASM 2 does."""

import pytest

import palvantoreth as pv

BOUND = "syntax error: gate inlining exceeds 268435456 binding steps"


def tower(levels, base_body, params="(t)", args="(t)"):
    """gate g0 holds `base_body`; every further gate calls the one below twice."""
    lines = ["OPENQASM 3.0;", "qubit q;", f"gate g0{params} a {{ {base_body} }}"]
    lines += [f"gate g{i}{params} a {{ g{i - 1}{args} a; g{i - 1}{args} a; }}" for i in range(1, levels + 1)]
    return "\n".join(lines + [f"g{levels}(1) q;" if params else f"g{levels} q;"])


@pytest.mark.parametrize(
    "base_body, params, args",
    [
        # 36 KB: an 18,000-term parameter in a gate called 2^23 times.
        ("U(" + "+".join(["t"] * 18_000) + ", 0, 0) a;", "(t)", "(t)"),
        ("U(" + "+".join(["1e300"] * 6_000) + ", 0, 0) a;", "(t)", "(t)"),
        ("barrier a; " * 3_000, "", ""),
    ],
    ids=["long_parameter", "long_float_literals", "statements_that_are_not_calls"],
)
def test_repeated_work_is_refused(base_body, params, args):
    with pytest.raises(ValueError) as info:
        pv.validate_qasm(tower(23, base_body, params, args))
    assert str(info.value) == BOUND


def test_the_same_gate_called_fewer_times_reads():
    source = tower(6, "U(" + "+".join(["t"] * 18_000) + ", 0, 0) a;")
    assert pv.validate_qasm(source) == {"qubits": 1, "gates": 64, "depth": 64}
