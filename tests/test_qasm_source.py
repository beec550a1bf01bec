"""The OpenQASM source entry: line splitting, removal of include lines and the
version dispatch, seen through validate_qasm."""

import pytest

import palvantoreth as pv

BELL_LINES = ["OPENQASM 2.0;", 'include "qelib1.inc";', "qreg q[2];", "h q[0];", "cx q[0], q[1];"]
BELL_STATS = {"qubits": 2, "gates": 2, "depth": 2}
OPENQASM3_SYNTAX = "syntax error: OpenQASM 3 syntax error (run with verbose diagnostics for details)"


def error_of(source):
    with pytest.raises(ValueError) as caught:
        pv.validate_qasm(source)
    return str(caught.value)


@pytest.mark.parametrize("line_end", ["\n", "\r\n"])
@pytest.mark.parametrize("final", [True, False])
def test_line_ends_parse_alike(line_end, final):
    source = line_end.join(BELL_LINES) + (line_end if final else "")
    assert pv.validate_qasm(source) == BELL_STATS


@pytest.mark.parametrize("indent", ["", "  ", "\t", "\u00a0", " \u3000\u2028"])
def test_include_line_is_removed_whatever_whitespace_leads_it(indent):
    source = f'OPENQASM 2.0;\n{indent}include "does-not-exist.inc";\nqreg q[1];\n'
    assert pv.validate_qasm(source) == {"qubits": 1, "gates": 0, "depth": 0}


@pytest.mark.parametrize("line", ['include"x.inc";', "includes are gone", "include", "include\r"])
def test_any_line_starting_with_include_is_dropped(line):
    assert pv.validate_qasm(f"OPENQASM 2.0;\n{line}\nqreg q[1];")["qubits"] == 1


@pytest.mark.parametrize(
    "line, message",
    [
        ('Include "x.inc";', "syntax error: MissingIdentifier"),
        ('#include "x.inc";', "syntax error: SourceError"),
        ('qreg q[1]; include "does-not-exist.inc";', "syntax error: SourceError"),
    ],
)
def test_other_include_lines_stay(line, message):
    assert error_of(f"OPENQASM 2.0;\n{line}\n") == message


def test_carriage_return_alone_is_not_a_line_break():
    # The include after the lone "\r" is not at a line start, so the reader
    # sees it and cannot find the file.
    source = 'OPENQASM 2.0;\rinclude "does-not-exist.inc";\nqreg q[1];\n'
    assert error_of(source) == "syntax error: SourceError"


@pytest.mark.parametrize(
    "source",
    ["", "\n", 'include "qelib1.inc";\n', '  include "a.inc";\r\ninclude "b.inc"'],
)
def test_source_without_statements_reaches_the_reader_empty(source):
    assert error_of(source) == "syntax error: SourceError"


@pytest.mark.parametrize(
    "header",
    ["OPENQASM 3.0;", "OPENQASM 3;", "OPENQASM 31;", "\n\n  OPENQASM 3.0;", '\u00a0OPENQASM 3.0;'],
)
def test_openqasm3_header_goes_to_the_openqasm3_front_end(header):
    # "qubit" declares nothing in OpenQASM 2.
    assert pv.validate_qasm(header + "\nqubit q;\n") == {"qubits": 1, "gates": 0, "depth": 0}


def test_openqasm3_header_without_semicolon_is_an_openqasm3_syntax_error():
    assert error_of("OPENQASM 3\nqubit q;\n") == OPENQASM3_SYNTAX


@pytest.mark.parametrize(
    "source, message",
    [
        ("// comment\nOPENQASM 3.0;\nqubit q;", "syntax error: UnsupportedVersion"),
        ("OPENQASM  3.0;", "syntax error: UnsupportedVersion"),
        ("OPENQASM\t3.0;", "syntax error: UnsupportedVersion"),
        ("openqasm 3.0;", "syntax error: MissingVersion"),
    ],
)
def test_other_headers_go_to_the_openqasm2_front_end(source, message):
    assert error_of(source) == message


def test_include_line_before_openqasm3_header_is_removed_first():
    assert pv.validate_qasm('include "stdgates.inc";\nOPENQASM 3.0;\n') == {"qubits": 0, "gates": 0, "depth": 0}


def test_arguments():
    assert pv.validate_qasm(source="\n".join(BELL_LINES)) == BELL_STATS
    assert pv.validate_qasm.__text_signature__ == "(source)"
    assert pv.validate_qasm.__doc__ == (
        "Parse an OpenQASM string and return circuit statistics without simulating.\n"
        "\n"
        "Returns:\n"
        "    dict with keys ``qubits``, ``gates``, ``depth``."
    )
    with pytest.raises(TypeError, match="^argument 'source': "):
        pv.validate_qasm(b"OPENQASM 2.0;")
    with pytest.raises(TypeError):
        pv.validate_qasm()
    with pytest.raises(UnicodeEncodeError):
        pv.validate_qasm("OPENQASM 2.0;\ud800")


def test_result_is_a_fresh_dict_of_ints():
    first = pv.validate_qasm("\n".join(BELL_LINES))
    second = pv.validate_qasm("\n".join(BELL_LINES))
    assert first == second and first is not second
    assert sorted(first) == ["depth", "gates", "qubits"]
    assert all(type(value) is int for value in first.values())
