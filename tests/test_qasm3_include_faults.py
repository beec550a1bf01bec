"""OpenQASM 3 includes whose file exists but cannot be read end in a syntax
error naming the file, never in an internal fault and never as an empty file."""

import os

import pytest

import palvantoreth as pv

PREFIX = "syntax error: unsupported OpenQASM 3 construct: include file "


def include(path):
    # The include shares the version line, so the source entry keeps it.
    return f'OPENQASM 3.0; include "{path}";\nqubit q;\nU(0, 0, 0) q;'


@pytest.mark.parametrize(
    "path, fault",
    [
        ("/proc/self/mem", "cannot be read"),
        ("/proc/self/pagemap", "makes the included text longer than 67108864 bytes"),
        ("/dev/zero", "is not a regular file"),
        ("/", "is not a regular file"),
        ("/nonexistent/dir/missing.inc", "does not exist"),
    ],
)
def test_unreadable_include_is_a_syntax_error(path, fault):
    with pytest.raises(ValueError) as info:
        pv.validate_qasm(include(path))
    assert str(info.value) == f"{PREFIX}'{path}' {fault}"


def test_include_of_a_fifo_neither_blocks_nor_reads(tmp_path):
    fifo = tmp_path / "gates.inc"
    os.mkfifo(fifo)
    with pytest.raises(ValueError, match="is not a regular file"):
        pv.validate_qasm(include(fifo))


def test_include_without_read_permission(tmp_path):
    if os.geteuid() == 0:
        pytest.skip("root reads every file")
    secret = tmp_path / "secret.inc"
    secret.write_text("gate g a { }\n")
    secret.chmod(0)
    with pytest.raises(ValueError) as info:
        pv.validate_qasm(include(secret))
    assert str(info.value) == f"{PREFIX}'{secret}' cannot be read"
