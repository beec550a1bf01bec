"""Reading OpenQASM on threads with small stacks: every input either reads or
raises ValueError, on any stack of 64 KiB or more; nothing ends the process.

Each stack size runs its cases in a child process, so that a crash fails the
test that caused it instead of the whole run."""

import json
import subprocess
import sys
import textwrap

import pytest

N = 100_000  # long enough for any per-link recursion to overflow 8 MiB

QASM3 = "OPENQASM 3.0;\nqubit[2] q;\n"
QASM3_STD = 'OPENQASM 3.0; include "stdgates.inc";\nqubit[2] q;\n'
QASM2 = 'OPENQASM 2.0;\ninclude "qelib1.inc";\nqreg q[2];\n'


def chain(first, link, count):
    return first + link * (count - 1)


def nested(open_, middle, close, depth):
    return open_ * depth + middle + close * depth


def gate_tower(levels):
    """Gates g0..g{levels-1}, each calling the one before it."""
    lines = ["gate g0 a { U(0, 0, 0) a; }"]
    lines += [f"gate g{i} a {{ g{i - 1} a; }}" for i in range(1, levels)]
    return "\n".join(lines) + f"\ng{levels - 1} q[0];"


# (name, source, what a normal stack gives: "ok" or a ValueError text prefix)
CASES = [
    # Flat chains read on any stack, as long as they are.
    ("qasm3_sum", QASM3 + f"U({chain('1', '+1', N)}, 0, 0) q[0];", "ok"),
    ("qasm3_difference", QASM3 + f"U({chain('1', '-1', N)}, 0, 0) q[0];", "ok"),
    ("qasm3_product", QASM3 + f"U({chain('1', '*1', N)}, 0, 0) q[0];", "ok"),
    ("qasm3_chain_in_gate_body",
     QASM3 + f"gate g(t) a {{ U({chain('t', '+t', N)}, 0, 0) a; }}\ng(1) q[0];", "ok"),
    ("qasm3_operand_index_chain", QASM3 + "U(0, 0, 0) q" + "[0]" * N + ";", "ok"),
    ("qasm3_classical_chains",
     QASM3 + f"bit[2] c;\nint x = {chain('1', ' + 1', N)};\nbool y = c" + "[0]" * N + ";", "ok"),
    ("qasm3_index_chain_as_parameter", QASM3 + "bit[2] c;\nU(c" + "[0]" * N + ", 0, 0) q[0];",
     "invalid parameter expression: unsupported param expression: IndexExpression"),
    ("qasm3_chain_as_qubit_index", QASM3 + f"U(0, 0, 0) q[{chain('1', '+1', N)}];",
     "syntax error: non-integer qubit index: BinaryExpr"),
    ("qasm3_chain_with_unsupported_operator", QASM3 + f"U({chain('1', '+1', N)} % 2, 0, 0) q[0];",
     "syntax error: unsupported OpenQASM 3 construct: operator '%'"),
    # True nesting is refused as a syntax error, deep or not, on any stack.
    ("qasm3_nested_ifs", QASM3 + "bit b;\n" + "if (b) " * N + "U(0, 0, 0) q[0];", "syntax error:"),
    ("qasm3_nested_parentheses", QASM3 + f"U({nested('(', '1', ')', N)}, 0, 0) q[0];", "syntax error:"),
    ("qasm3_nested_blocks", QASM3 + nested("{", "U(0, 0, 0) q[0];", "}", N), "syntax error:"),
    ("qasm3_right_nested_sum", QASM3 + f"U({nested('1+(', '1', ')', N)}, 0, 0) q[0];", "syntax error:"),
    ("qasm3_unary_minus", QASM3 + f"U({'-' * N}1, 0, 0) q[0];", "syntax error:"),
    ("qasm3_casts", QASM3 + f"U({nested('float(', '1', ')', N)}, 0, 0) q[0];", "syntax error:"),
    ("qasm3_nested_gate_bodies", QASM3 + "gate g a " + nested("{", "U(0, 0, 0) a;", "}", N) + "\ng q[0];",
     "syntax error:"),
    # Nesting within the bounds reads on a normal stack; on a small one it
    # may instead be refused as a syntax error.
    ("qasm3_ifs_within_bounds", QASM3 + "bit b;\n" + "if (b) " * 150 + "U(0, 0, 0) q[0];", "ok"),
    ("qasm3_parentheses_within_bounds", QASM3 + f"U({nested('(', '1', ')', 90)}, 0, 0) q[0];", "ok"),
    ("qasm3_right_nested_within_bounds", QASM3 + f"U({nested('1+(', '1', ')', 60)}, 0, 0) q[0];", "ok"),
    ("qasm3_unary_within_bounds", QASM3 + f"U({'-' * 150}1, 0, 0) q[0];", "ok"),
    ("qasm3_gate_tower_32", QASM3 + gate_tower(32), "ok"),
    ("qasm3_everyday_program", QASM3_STD + "h q[0];\ncx q[0], q[1];\nrz(pi/4) q[1];", "ok"),
    # OpenQASM 2 on the same stacks.
    ("qasm2_sum", QASM2 + f"rx({chain('1', '+1', N)}) q[0];", "ok"),
    ("qasm2_product", QASM2 + f"rx({chain('1', '*1', N)}) q[0];", "ok"),
    ("qasm2_nested_parentheses", QASM2 + f"rx({nested('(', '1', ')', N)}) q[0];", None),
    ("qasm2_unary_minus", QASM2 + f"rx({'-' * N}1) q[0];", None),
    ("qasm2_chain_in_gate_body",
     QASM2 + f"gate g(t) a {{ rx({chain('t', '+t', N)}) a; }}\ng(1) q[0];", "ok"),
    ("qasm2_gate_tower_32", QASM2 + gate_tower(32).replace("U(0, 0, 0)", "U(0,0,0)"), "ok"),
    ("qasm2_everyday_program", QASM2 + "h q[0];\ncx q[0], q[1];\nrz(pi/4) q[1];", "ok"),
]

CHILD = textwrap.dedent(
    """
    import json, sys, threading
    import palvantoreth as pv

    stack_size, sources = int(sys.argv[1]), json.load(sys.stdin)
    threading.stack_size(stack_size)

    def read(source):
        try:
            pv.validate_qasm(source)
            return "ok"
        except ValueError as error:
            return "ValueError: " + str(error)[:200]
        except BaseException as error:
            return type(error).__name__ + ": " + str(error)[:200]

    for name, source in sources:
        print("start", name, flush=True)
        box = []
        worker = threading.Thread(target=lambda: box.append(read(source)))
        worker.start()
        worker.join()
        print("done", json.dumps([name, box[0]]), flush=True)
    """
)


def outcomes(stack_size, cases):
    child = subprocess.run(
        [sys.executable, "-c", CHILD, str(stack_size)],
        input=json.dumps([[name, source] for name, source, _ in cases]),
        capture_output=True,
        text=True,
        timeout=600,
    )
    lines = child.stdout.splitlines()
    results = dict(json.loads(line[5:]) for line in lines if line.startswith("done "))
    started = [line[6:] for line in lines if line.startswith("start ")]
    assert child.returncode == 0, f"child died ({child.returncode}) in {started[-1]!r}: {child.stderr[-2000:]}"
    return results


@pytest.fixture(scope="module")
def results_by_stack():
    return {size: outcomes(size, CASES) for size in (64 << 10, 128 << 10, 8 << 20)}


@pytest.mark.parametrize("stack_size", [64 << 10, 128 << 10, 8 << 20], ids=["64KiB", "128KiB", "8MiB"])
@pytest.mark.parametrize("name, expected", [(name, expected) for name, _, expected in CASES],
                         ids=[name for name, _, _ in CASES])
def test_reads_or_refuses_without_crashing(results_by_stack, stack_size, name, expected):
    got = results_by_stack[stack_size][name]
    assert got == "ok" or got.startswith("ValueError: "), got
    if expected is None:
        return
    small = stack_size < (1 << 20)
    if expected == "ok":
        assert got == "ok" or (small and got.startswith("ValueError: syntax error: ")), got
    else:
        assert got.startswith("ValueError: " + expected), got


RUN_CHILD = textwrap.dedent(
    """
    import json, threading
    import palvantoreth as pv

    threading.stack_size(64 << 10)
    qasm3 = 'OPENQASM 3.0; include "stdgates.inc";\\nqubit[3] q;\\nh q[0];\\ncx q[0], q[1];\\nccx q[0], q[1], q[2];'
    qasm2 = 'OPENQASM 2.0;\\ninclude "qelib1.inc";\\nqreg q[3];\\nh q[0];\\ncx q[0], q[1];\\nccx q[0], q[1], q[2];'
    results = []

    def work():
        for backend in ["statevector", "roqoqo", "quantrs2", "density-matrix", "noisy"]:
            for source in (qasm3, qasm2):
                results.append(sorted(pv.run_qasm(source, shots=16, backend=backend).counts))
        results.append(repr(pv.normalize_qasm(qasm3)))

    worker = threading.Thread(target=work)
    worker.start()
    worker.join()
    print(json.dumps(results))
    """
)


def test_running_and_normalising_on_the_smallest_stack():
    child = subprocess.run([sys.executable, "-c", RUN_CHILD], capture_output=True, text=True, timeout=600)
    assert child.returncode == 0, child.stderr[-2000:]
    results = json.loads(child.stdout)
    assert all(set(counts) <= {"000", "111"} for counts in results[:-1])
    assert results[-1] == "Circuit(qubits=3, gates=3, depth=3)"
