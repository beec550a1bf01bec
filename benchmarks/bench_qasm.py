"""Gates per second of validate_qasm on a generated OpenQASM 2 program.

The program has 100,000 gates: single gates on register elements, gates
broadcast over a whole register, parameter expressions with pi and literals,
and a custom gate whose body evaluates expressions of its bound parameters.
Prints the best of several runs in gates per second; the target is at least
2 million.
"""

import time

import palvantoreth as pv

GATES = 100_000
REPEATS = 7

LAYER_GATES = 4
BROADCAST_GATES = 4


def program(gates):
    lines = [
        "OPENQASM 2.0;",
        'include "qelib1.inc";',
        "qreg q[16];",
        "qreg r[4];",
        "creg c[16];",
        "gate layer(theta, phi) a, b { rx(theta/2) a; rz(-phi*2) b; cx a, b; u3(theta, phi, pi/4) b; }",
    ]
    count = 0
    i = 0
    while count < gates:
        a, b = i % 16, (i + 3) % 16
        kind = i % 5
        if kind == 0:
            lines.append(f"h q[{a}];")
            count += 1
        elif kind == 1:
            lines.append(f"rx({(i % 97) * 0.013:.6f}) q[{a}];")
            count += 1
        elif kind == 2:
            lines.append(f"cx q[{a}], q[{b}];")
            count += 1
        elif kind == 3:
            lines.append(f"layer(pi/{i % 7 + 1}, {(i % 11) * 0.1:.3f}) q[{a}], q[{b}];")
            count += LAYER_GATES
        else:
            lines.append("rz(-pi/8) r;")
            count += BROADCAST_GATES
        i += 1
    lines.append("measure q -> c;")
    return "\n".join(lines) + "\n", count


def main():
    source, gates = program(GATES)
    assert pv.validate_qasm(source)["gates"] == gates
    best = float("inf")
    for _ in range(REPEATS):
        start = time.perf_counter()
        pv.validate_qasm(source)
        best = min(best, time.perf_counter() - start)
    print(f"{gates} gates, {len(source)} bytes of source")
    print(f"validate_qasm: {best * 1e3:8.2f} ms, {gates / best / 1e6:6.2f} million gates per second (target >= 2)")


if __name__ == "__main__":
    main()
