"""OpenQASM 3 through run_qasm and validate_qasm: circuits compared with the
same circuits built gate by gate, error texts, and the standard-gate include
that the line removal would otherwise hide."""

import math

import pytest

import palvantoreth as pv

HEADER = 'OPENQASM 3.0;\ninclude "stdgates.inc";\n'


def bell(c):
    c.h(0)
    c.cx(0, 1)


def params(c):
    c.u(math.pi / 2, 0, math.pi, 0)
    c.rz(math.tau / 4, 1)
    c.p(-2 * math.pi, 0)
    c.u(math.pi / 2, 0, math.pi, 1)
    c.cu(1, 2, 3, 4, 0, 1)
    c.rx(math.e, 1)
    c.ry(-0.5, 0)


def custom_gate(c):
    c.h(0)
    c.rx(math.pi / 2, 1)
    c.cx(1, 0)
    c.rx(0.25, 0)
    c.cx(0, 1)


def broadcast(c):
    for q in range(3):
        c.h(q)
    c.cx(0, 3)
    c.cx(1, 4)
    c.cx(2, 5)
    c.cz(0, 3)
    c.cz(0, 4)
    c.cz(0, 5)


def registers_and_negative_index(c):
    c.x(1)
    c.y(3)
    c.h(3)
    c.s(0)


# A flat chain is not nesting: it reads at any length, as in OpenQASM 2.
LONG_CHAIN = 100_000


def u_of_flat_sum(terms):
    return "qubit q;\nU(" + "+".join(["1"] * terms) + ", 0, 0) q;"


def u_of_long_flat_sum(c):
    c.u(LONG_CHAIN, 0, 0, 0)


def builtin_names_win(c):
    c.h(0)
    c.sxdg(0)
    c.ccx(0, 1, 2)


PROGRAMS = [
    ("bell", "qubit[2] q;\nh q[0];\ncx q[0], q[1];", 2, bell),
    (
        "params",
        "qubit[2] q;\nU(pi/2, 0, pi) q[0];\nrz(tau/4) q[1];\np(-2*pi) q[0];\nu2(0, pi) q[1];\n"
        "cu(1, 2, 3, 4) q[0], q[1];\nrx(euler) q[1];\nry(float[64](-0.5)) q[0];",
        2,
        params,
    ),
    (
        "custom_gate",
        "gate g(a) x, y { rx(a/2) x; cx x, y; }\nqubit[2] q;\nh q[0];\ng(pi) q[1], q[0];\ng(0.5) q[0], q[1];",
        2,
        custom_gate,
    ),
    ("broadcast", "qubit[3] a;\nqubit[3] b;\nh a;\ncx a, b;\ncz a[0], b;", 6, broadcast),
    (
        "registers_and_negative_index",
        "qubit q;\nqubit[3] r;\nx r[0];\ny r[-1];\nh r[2];\ns q;",
        4,
        registers_and_negative_index,
    ),
    (
        "builtin_names_win",
        "gate sxdg a { x a; }\ngate toffoli a, b, c { x a; }\nqubit[3] q;\nh q[0];\nsxdg q[0];\n"
        "toffoli q[0], q[1], q[2];",
        3,
        builtin_names_win,
    ),
    ("long_flat_sum", u_of_flat_sum(LONG_CHAIN), 1, u_of_long_flat_sum),
    ("blocks_dropped", "qubit[2] q;\nbit c;\nif (c) { x q[0]; }\nh q[0];\ncx q[0], q[1];\nreset q;", 2, bell),
]


@pytest.mark.parametrize(
    "body, num_qubits, build", [p[1:] for p in PROGRAMS], ids=[p[0] for p in PROGRAMS]
)
def test_program_matches_circuit_methods(body, num_qubits, build):
    expected = pv.Circuit(num_qubits)
    build(expected)
    source = HEADER + body
    assert pv.run_qasm(source).statevector == pv.run(expected).statevector
    assert pv.validate_qasm(source) == {
        "qubits": num_qubits,
        "gates": expected.gate_count,
        "depth": expected.depth,
    }


@pytest.mark.parametrize(
    "header",
    [
        'OPENQASM 3;\ninclude "stdgates.inc";\n',
        '  \tinclude "stdgates.inc";\n\nOPENQASM 3.0;\n',
        "OPENQASM 3.0;\r\ninclude 'stdgates.inc';\r\n",
        'OPENQASM 3.0; include "stdgates.inc";\n',
        'OPENQASM 3.0;\ninclude "stdgates.inc"; // the standard gates\n',
        'OPENQASM 3.0;\ninclude "qelib1.inc"; include "stdgates.inc";\n',
        "OPENQASM 3.0;\ninclude 'a;b.inc';\tinclude 'stdgates.inc'\n",
        'OPENQASM 3.0;\ninclude "a.inc"; /* both */ include "stdgates.inc"; include "b.inc";\n',
        'OPENQASM 3.0;\ninclude "a.inc"; qubit r; include "stdgates.inc";\n',
    ],
    ids=[
        "own_line",
        "before_header",
        "crlf_single_quotes",
        "on_version_line",
        "with_comment",
        "second_on_its_line",
        "after_a_quoted_semicolon",
        "after_a_block_comment",
        "after_another_statement",
    ],
)
def test_standard_gates_bound_wherever_the_include_stands(header):
    assert pv.validate_qasm(header + "qubit[2] q;\nh q[0];\ncx q[0], q[1];") == {
        "qubits": 2,
        "gates": 2,
        "depth": 2,
    }


@pytest.mark.parametrize(
    "header",
    [
        "OPENQASM 3.0;\n",
        'OPENQASM 3.0;\ninclude "other.inc";\n',
        'OPENQASM 3.0;\ninclude "stdgates.inc.bak";\n',
        'OPENQASM 3.0;\n// include "stdgates.inc";\n',
        'OPENQASM 3.0;\ninclude "qelib1.inc"; // include "stdgates.inc";\n',
        'OPENQASM 3.0;\ninclude "qelib1.inc"; /* include "stdgates.inc"; */\n',
        'OPENQASM 3.0;\ninclude "qelib1.inc"; include "stdgates.inc.bak"; includes "stdgates.inc";\n',
        'OPENQASM 3.0;\ninclude "a.inc" include "stdgates.inc";\n',
    ],
    ids=[
        "no_include",
        "other_file",
        "other_name",
        "commented_out",
        "second_in_a_line_comment",
        "second_in_a_block_comment",
        "second_names_another_file",
        "second_inside_the_first_statement",
    ],
)
def test_standard_gates_unbound_without_the_include(header):
    with pytest.raises(ValueError) as info:
        pv.validate_qasm(header + "qubit[2] q;\nh q[0];\ncx q[0], q[1];")
    assert str(info.value) == "syntax error: 2 semantic error(s) in OpenQASM 3 source"


def test_openqasm2_include_lines_are_still_removed():
    source = 'OPENQASM 2.0;\ninclude "qelib1.inc";\nqreg q[2];\nh q[0];\ncx q[0], q[1];'
    assert pv.validate_qasm(source) == {"qubits": 2, "gates": 2, "depth": 2}


def gate_chain(length):
    lines = ["OPENQASM 3.0;"]
    for i in range(length, 0, -1):
        callee = "U(0, 0, 0)" if i == length else f"g{i + 1}"
        lines.append(f"gate g{i} a {{ {callee} a; }}")
    return "\n".join(lines) + "\nqubit q;\ng1 q;"


def test_inline_depth_32_passes():
    assert pv.validate_qasm(gate_chain(32))["gates"] == 1


ERRORS = [
    ("syntax", "qubit q;\nh q", "syntax error: OpenQASM 3 syntax error (run with verbose diagnostics for details)"),
    ("semantic_count", "qreg q[2];\nh q[0];", "syntax error: 1 semantic error(s) in OpenQASM 3 source"),
    ("unsupported", "qubit q;\nbox { h q; }", "syntax error: unsupported OpenQASM 3 construct: box block"),
    ("inv", "qubit q;\ninv @ s q;", "syntax error: gate modifiers are not supported: inv"),
    ("pow", "qubit q;\npow(2) @ s q;", "syntax error: gate modifiers are not supported: pow"),
    ("ctrl", "qubit q;\nctrl @ U(0, 0, 0) q;", "syntax error: gate modifiers are not supported: ctrl"),
    ("negctrl", "qubit q;\nnegctrl @ U(0, 0, 0) q;", "syntax error: gate modifiers are not supported: negctrl"),
    ("size_mismatch", "qubit[2] a;\nqubit[3] b;\ncx a, b;", "syntax error: register size mismatch in gate 'cx'"),
    ("index_past_register", "qubit[2] a;\nqubit[2] b;\nh a[2];", "undeclared qubit register: a[2]"),
    ("negative_index_past_register", "qubit[2] a;\nh a[-3];", "undeclared qubit register: a[-3]"),
    ("huge_index", "qubit[2] a;\nh a[18446744073709551616];", "undeclared qubit register: a[18446744073709551616]"),
    (
        "hardware_qubit",
        "h $0;",
        "syntax error: hardware qubit '$0' not supported in circuit translation",
    ),
    ("set_index", "qubit[2] q;\nh q[{0, 1}];", "syntax error: set-expression qubit indexing is not supported"),
    (
        "float_index_shortest_text",
        "qubit[2] q;\nh q[1e23];",
        'syntax error: non-integer qubit index: Literal(Float { value: "100000000000000000000000" })',
    ),
    ("pi_letter", "qubit q;\nrx(π) q;", "invalid parameter expression: π"),
    ("variable", "float v = 1;\nqubit q;\nrx(v) q;", "invalid parameter expression: v"),
    (
        "comparison",
        "qubit q;\nrx(1 == 1) q;",
        "invalid parameter expression: unsupported binary op in parameter: CmpOp(Eq)",
    ),
    (
        "validation",
        "gate cnot a { }\nqubit q;\ncnot q;",
        "syntax error: WrongQubitCount { operation_index: 0, expected: 2, found: 1 }",
    ),
    ("huge_register", "qubit[2000000000] q;", "syntax error: qubit declarations exceed 10000000 qubits"),
]


@pytest.mark.parametrize("body, message", [e[1:] for e in ERRORS], ids=[e[0] for e in ERRORS])
def test_error_texts(body, message):
    for call in (pv.validate_qasm, pv.run_qasm):
        with pytest.raises(ValueError) as info:
            call(HEADER + body)
        assert str(info.value) == message


def outcome(source):
    try:
        return pv.validate_qasm(source)
    except ValueError as error:
        return str(error)


# Blanks and tabs may separate a number from its time unit or from "im"; the
# literal then reads exactly as when written without them.
@pytest.mark.parametrize(
    "spaced, joined",
    [
        ("delay[100 ns] q[0];", "delay[100ns] q[0];"),
        ("delay[8\tus] q[0];", "delay[8us] q[0];"),
        ("duration d = 10 ms;", "duration d = 10ms;"),
        ("duration d = 1.5 \t s;", "duration d = 1.5s;"),
        ("duration d = 4 dt;", "duration d = 4dt;"),
        ("h q[1 ns];", "h q[1ns];"),
        ("h q[2.5 \xb5s];", "h q[2.5\xb5s];"),
        ("rx(1.5\tim) q[0];", "rx(1.5im) q[0];"),
        ("rx(2 \t im) q[0];", "rx(2im) q[0];"),
    ],
)
def test_units_after_blanks_read_as_written_directly(spaced, joined):
    program = HEADER + "qubit[2] q;\n{}\nh q[0];"
    assert outcome(program.format(spaced)) == outcome(program.format(joined))


def test_delay_after_blanks_validates():
    source = HEADER + "qubit[2] q;\ndelay[100 ns] q[0];\nduration d = 1.5 \t s;\nh q[0];"
    assert pv.validate_qasm(source) == {"qubits": 2, "gates": 1, "depth": 1}


@pytest.mark.parametrize("body", ["duration d = 1 msx;", "duration d = 2 sx;", "float f = 1 imx;"])
def test_a_unit_after_blanks_must_be_a_whole_word(body):
    assert outcome(HEADER + "qubit q;\n" + body) == (
        "syntax error: OpenQASM 3 syntax error (run with verbose diagnostics for details)"
    )


def test_inline_depth_33_fails_at_the_builtin_call():
    with pytest.raises(ValueError) as info:
        pv.validate_qasm(gate_chain(33))
    assert str(info.value) == "syntax error: gate inline depth limit (32) exceeded at 'U'"


def test_source_error_wins_over_backend_name():
    with pytest.raises(ValueError) as info:
        pv.run_qasm(HEADER + "qubit q;\ninv @ h q;", backend="nope")
    assert str(info.value) == "syntax error: gate modifiers are not supported: inv"


def test_thirty_qubits_validate_without_simulating():
    assert pv.validate_qasm(HEADER + "qubit[30] q;\nh q;") == {"qubits": 30, "gates": 30, "depth": 1}


def test_include_sharing_the_version_line_is_read_from_qasm3_path(tmp_path, monkeypatch):
    (tmp_path / "mygates.inc").write_text("gate flip a { U(pi, 0, pi) a; }\n")
    monkeypatch.setenv("QASM3_PATH", str(tmp_path))
    source = 'OPENQASM 3.0; include "mygates.inc";\nqubit[2] q;\nflip q;'
    expected = pv.Circuit(2)
    expected.u(math.pi, 0, math.pi, 0)
    expected.u(math.pi, 0, math.pi, 1)
    assert pv.run_qasm(source).statevector == pv.run(expected).statevector
