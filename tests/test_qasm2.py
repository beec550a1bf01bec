"""OpenQASM 2 through validate_qasm: the reader's error kinds, the front end's
failure table, the parameter evaluator, and the faults this front end mends."""

import os

import pytest

import palvantoreth as pv

HEADER = "OPENQASM 2.0;\n"


def stats(body):
    return pv.validate_qasm(HEADER + body)


def error_of(source):
    with pytest.raises(ValueError) as caught:
        pv.validate_qasm(source)
    return str(caught.value)


READER_ERRORS = [
    ("OPENQASM 2;", "MissingReal"),
    ("OPENQASM 2.1;", "UnsupportedVersion"),
    ("qreg q[1];", "MissingVersion"),
    ("OPENQASM 2.0 qreg q[1];", "MissingSemicolon"),
    ("OPENQASM 2.0", "SourceError"),
    (HEADER + "barrier q[0], q[1];", "MissingSemicolon"),
    (HEADER + "h;", "MissingIdentifier"),
    (HEADER + "qreg q;", "SourceError"),
    (HEADER + "qreg q[-1];", "MissingInt"),
    (HEADER + "h q[0] q[1];", "MissingSemicolon"),
    (HEADER + "qreg q[1]; rx(2^3) q[0];", "SourceError"),
    (HEADER + "qreg q[1]; rx(.5) q[0];", "SourceError"),
    (HEADER + "measure q[0] c[0];", "SourceError"),
    (HEADER + "gate g a { barrier a; }", "MissingIdentifier"),
    (HEADER + "gate g a { x a; barrier a; }", "SourceError"),
    (HEADER + "if (c == x) x q;", "MissingInt"),
    (HEADER + "qreg q[1]; 5 q;", "SourceError"),
    (HEADER + "OPENQASM 2.0;", "SourceError"),
]


@pytest.mark.parametrize("source, kind", READER_ERRORS)
def test_reader_error_kinds(source, kind):
    assert error_of(source) == "syntax error: " + kind


# Inputs on which a reader could only fault: each ends in SourceError.
READER_FAULTS = [
    "",
    "   \n\t\u00a0",
    "// only a comment\n",
    'include "qelib1.inc";\n',
    HEADER + "qreg q[1]; a = b;",
    HEADER + "qreg q[2147483648];",
    HEADER + "qreg q[99999999999999999999999];",
    HEADER + "qreg q[1]; rx(1.2.3) q[0];",
    HEADER + "qreg q[1\u0663];",
    HEADER + "qreg q[1]; gate g a {",
    HEADER + "qreg q[1]; gate g a { x a;",
    HEADER + "creg c[1]; if (c == 1)",
    HEADER + 'qreg q[1]; include "no-such-file.inc";',
]


@pytest.mark.parametrize("source", READER_FAULTS)
def test_reader_faults_are_source_errors(source):
    assert error_of(source) == "syntax error: SourceError"


FRONT_END_ERRORS = [
    ("qreg q[1]; rx(theta) q[0];", "invalid parameter expression:  theta "),
    ("qreg q[1]; rx(1 2) q[0];", "invalid parameter expression:  1  2 "),
    ("qreg q[1]; rx(sin(0)) q[0];", "invalid parameter expression:  sin  (  0  ) "),
    ("qreg q[1]; rx(1/0) q[0];", "invalid parameter expression:  1  /  0 "),
    # a real token is written with its shortest digits, zeros up to the point
    ("qreg q[1]; rx(1000000000000000000000000.0 x) q[0];", "invalid parameter expression:  1000000000000000000000000  x "),
    ("qreg q[1]; rx(1152921504606846976.0 x) q[0];", "invalid parameter expression:  1152921504606847000  x "),
    ("qreg q[1]; rx(9007199254740993.0 x) q[0];", "invalid parameter expression:  9007199254740992  x "),
    ("qreg q[1]; rx(0.000001250 x) q[0];", "invalid parameter expression:  0.00000125  x "),
    ("qreg q[2]; h q[2];", "undeclared qubit register: q[2]"),
    ("qreg q[2]; h r[0];", "undeclared qubit register: r"),
    ("qreg q[1]; qreg b[1]; gate g a { h b; } g q[0];", "undeclared qubit register: b"),
    ("qreg q[2]; qreg r[3]; cx q, r;", "syntax error: register size mismatch in gate 'cx'"),
    ("qreg q[1]; gate g a { g a; } g q[0];", "syntax error: gate inline depth limit (32) exceeded at 'g'"),
    ("qreg q[2]; gate g(t) a { rx(t) a; } g(0.5) q[0], q[1];", "syntax error: gate 'g' expects 1 qubits, got 2"),
    ("qreg q[2]; gate g(t) a { rx(t) a; } g q[0];", "syntax error: gate 'g' expects 1 params, got 0"),
    ("qreg q[1]; opaque foo a; foo q[0];", "unknown gate: foo"),
    ("qreg q[1]; gate foo a { x a; } Foo q[0];", "unknown gate: Foo"),
    ("qreg q[2]; cx q[0];", "syntax error: WrongQubitCount { operation_index: 0, expected: 2, found: 1 }"),
    ("qreg q[1]; rx q[0];", "syntax error: WrongParamCount { operation_index: 0, expected: 1, found: 0 }"),
    # parameters are tested before arguments at the top level, after them in a body
    ("rx(theta) r[0];", "invalid parameter expression:  theta "),
    ("qreg q[1]; gate g a { rx(theta) r; } g q[0];", "undeclared qubit register: r"),
    # the first failing statement wins, over later statements and over validation
    ("qreg q[2]; cx q[0]; h r;", "undeclared qubit register: r"),
]


@pytest.mark.parametrize("body, message", FRONT_END_ERRORS)
def test_front_end_errors(body, message):
    assert error_of(HEADER + body) == message


def gate_chain(depth):
    """A chain of `depth` custom gates, each applying the next, the last applying h."""
    body = f"qreg q[1]; gate g{depth} a {{ h a; }}"
    for i in range(depth - 1, 0, -1):
        body += f" gate g{i} a {{ g{i + 1} a; }}"
    return body + " g1 q[0];"


def test_inline_depth_limit_is_thirty_two():
    assert stats(gate_chain(32)) == {"qubits": 1, "gates": 1, "depth": 1}
    assert error_of(HEADER + gate_chain(33)) == "syntax error: gate inline depth limit (32) exceeded at 'h'"


STATISTICS = [
    ("", {"qubits": 0, "gates": 0, "depth": 0}),
    ("qreg q[3]; h q;", {"qubits": 3, "gates": 3, "depth": 1}),
    ("qreg q[2]; qreg r[2]; cx q, r;", {"qubits": 4, "gates": 2, "depth": 1}),
    ("qreg q[2]; qreg r[2]; cx q[0], r;", {"qubits": 4, "gates": 2, "depth": 2}),
    ("qreg q[0]; h q;", {"qubits": 0, "gates": 0, "depth": 0}),
    ("qreg q[2]; qreg q[3]; h q[0];", {"qubits": 5, "gates": 1, "depth": 1}),
    ("h q[0]; qreg q[1];", {"qubits": 1, "gates": 1, "depth": 1}),
    ("qreg q[2]; gate g(t) a { rx(t) a; } g(0.5) q;", {"qubits": 2, "gates": 2, "depth": 1}),
    ("qreg q[1]; creg c[1]; if (c == 1) x q[0]; measure q[0] -> d[0]; reset q; barrier q;",
     {"qubits": 1, "gates": 0, "depth": 0}),
    ("qreg q[2]; cx q[0], q[0];", {"qubits": 2, "gates": 1, "depth": 1}),
    ("qreg q[30]; h q;", {"qubits": 30, "gates": 30, "depth": 1}),
    ("qreg q[2147483647]; qreg r[2147483647]; x r[5];", {"qubits": 4294967294, "gates": 1, "depth": 1}),
    # a real literal, a keyword spelled with Unicode whitespace around it
    ("qreg q[1];\u00a0rx(\u3000pi\u2028/ 2) q[0];", {"qubits": 1, "gates": 1, "depth": 1}),
    ("qreg \u00e9t\u0663[2]; h \u00e9t\u0663;", {"qubits": 2, "gates": 2, "depth": 1}),
]


@pytest.mark.parametrize("body, expected", STATISTICS)
def test_statistics(body, expected):
    assert stats(body) == expected


# The mended faults: a parameter text never fuses a substituted value with a
# digit, and cu3 with three angles is the controlled U3.
MENDED_REFUSALS = [
    ("qreg q[1]; rx(2pi) q[0];", "invalid parameter expression:  2  pi "),
    ("qreg q[1]; rx(2 pi) q[0];", "invalid parameter expression:  2  pi "),
    ("qreg q[1]; gate g(pi2) a { rx(pi2) a; } g(1) q[0];", "invalid parameter expression:  pi2 "),
    ("qreg q[1]; gate g(t) a { rx(2t) a; } g(1) q[0];", "invalid parameter expression:  2  t "),
]


@pytest.mark.parametrize("body, message", MENDED_REFUSALS)
def test_substituted_values_never_fuse_with_digits(body, message):
    assert error_of(HEADER + body) == message


@pytest.mark.parametrize(
    "expression", ["pi/2", "-pi", "2*pi", "pi*2", "((1))", "1e-3", "-(pi)", "+7", "2*-1", "1-2-3", "(1+2)*3", "-inf"]
)
def test_well_formed_expressions_still_evaluate(expression):
    assert stats(f"qreg q[1]; rx({expression}) q[0];")["gates"] == 1


def test_cu3_with_three_angles_validates_and_other_counts_fail():
    assert stats("qreg q[2]; cu3(1, 2, 3) q[0], q[1];")["gates"] == 1
    assert stats("qreg q[2]; cu3(1, 2, 3, 4) q[0], q[1];")["gates"] == 1
    assert error_of(HEADER + "qreg q[2]; cu3(1, 2) q[0], q[1];") == (
        "syntax error: WrongParamCount { operation_index: 0, expected: 4, found: 2 }"
    )


def test_inlining_is_refused_past_ten_million_operations():
    assert error_of(HEADER + "qreg q[2147483647]; h q;") == "syntax error: gate inlining exceeds 10000000 operations"
    assert error_of(HEADER + "qreg q[10000001]; qreg r[1]; x r; h q;") == (
        "syntax error: gate inlining exceeds 10000000 operations"
    )


def test_exponential_gate_expansion_is_refused():
    # Each gate applies the previous one twice: 2^31 expansions of empty gates
    # would never append an operation.
    body = "qreg q[1]; gate g0 a { }"
    for i in range(1, 32):
        body += f" gate g{i} a {{ g{i - 1} a; g{i - 1} a; }}"
    body += " g31 q[0];"
    assert error_of(HEADER + body) == "syntax error: gate inlining exceeds 10000000 gate expansions"


def test_deeply_nested_parameter_fails_without_exhausting_the_stack():
    deep = "(" * 100000 + "1" + ")" * 100000
    assert error_of(HEADER + f"qreg q[1]; rx({deep}) q[0];").startswith("invalid parameter expression:  (  (  (")


class TestIncludeFiles:
    def test_include_after_other_text_reads_the_file_from_the_current_directory(self, tmp_path, monkeypatch):
        (tmp_path / "mygates.inc").write_text("gate bell a, b { h a; cx a, b; } // comment\n")
        monkeypatch.chdir(tmp_path)
        source = 'OPENQASM 2.0; include "mygates.inc";\nqreg q[2];\nbell q[0], q[1];\n'
        assert pv.validate_qasm(source) == {"qubits": 2, "gates": 2, "depth": 2}

    def test_include_on_its_own_line_is_removed_before_reading(self, tmp_path, monkeypatch):
        monkeypatch.chdir(tmp_path)
        assert pv.validate_qasm('OPENQASM 2.0;\ninclude "missing.inc";\nqreg q[1];\n')["qubits"] == 1

    @pytest.mark.parametrize("contents", [b"\xff\xfe", b"gate g a { x a; } \x80"])
    def test_include_file_that_is_not_utf8_is_a_source_error(self, tmp_path, monkeypatch, contents):
        (tmp_path / "bad.inc").write_bytes(contents)
        monkeypatch.chdir(tmp_path)
        assert error_of('OPENQASM 2.0; include "bad.inc";\n') == "syntax error: SourceError"

    def test_include_of_a_directory_is_a_source_error(self, tmp_path, monkeypatch):
        (tmp_path / "sub").mkdir()
        monkeypatch.chdir(tmp_path)
        assert error_of('OPENQASM 2.0; include "sub";\n') == "syntax error: SourceError"

    # Files that exist but cannot be read whole: reading fails, never ends,
    # or would block.
    @pytest.mark.parametrize("path", ["/proc/self/mem", "/proc/self/pagemap", "/dev/zero", "/"])
    def test_include_that_cannot_be_read_is_a_source_error(self, path):
        assert error_of(f'OPENQASM 2.0; include "{path}";\n') == "syntax error: SourceError"

    def test_include_of_a_fifo_neither_blocks_nor_reads(self, tmp_path, monkeypatch):
        os.mkfifo(tmp_path / "gates.inc")
        monkeypatch.chdir(tmp_path)
        assert error_of('OPENQASM 2.0; include "gates.inc";\n') == "syntax error: SourceError"

    def test_include_without_read_permission_is_a_source_error(self, tmp_path, monkeypatch):
        if os.geteuid() == 0:
            pytest.skip("root reads every file")
        (tmp_path / "secret.inc").write_text("gate g a { }\n")
        (tmp_path / "secret.inc").chmod(0)
        monkeypatch.chdir(tmp_path)
        assert error_of('OPENQASM 2.0; include "secret.inc";\n') == "syntax error: SourceError"
