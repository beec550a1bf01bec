"""Gates per second of validate_qasm on generated OpenQASM 2 and 3 programs.

Each program has 100,000 gates: single gates on register elements, gates
broadcast over a whole register, parameter expressions with pi and literals,
and a custom gate whose body evaluates expressions of its bound parameters.
The two programs differ only in their declarations. Prints the best of
several runs in gates per second; the targets are at least 2 million for
OpenQASM 2 and at least 1 million for OpenQASM 3.
"""

import time

import palvantoreth as pv

GATES = 100_000
REPEATS = 7

LAYER_GATES = 4
BROADCAST_GATES = 4


# Per version: the declarations before the gates, the measurement after
# them, and the target in million gates per second.
VERSIONS = {
    "OpenQASM 2": (
        ["OPENQASM 2.0;", 'include "qelib1.inc";', "qreg q[16];", "qreg r[4];", "creg c[16];"],
        "measure q -> c;",
        2,
    ),
    "OpenQASM 3": (
        ["OPENQASM 3.0;", 'include "stdgates.inc";', "qubit[16] q;", "qubit[4] r;", "bit[16] c;"],
        "c = measure q;",
        1,
    ),
}


def program(gates, declarations, measurement):
    lines = declarations + [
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
    lines.append(measurement)
    return "\n".join(lines) + "\n", count


def main():
    for version, (declarations, measurement, target) in VERSIONS.items():
        source, gates = program(GATES, declarations, measurement)
        assert pv.validate_qasm(source)["gates"] == gates
        best = float("inf")
        for _ in range(REPEATS):
            start = time.perf_counter()
            pv.validate_qasm(source)
            best = min(best, time.perf_counter() - start)
        print(f"{version}: {gates} gates, {len(source)} bytes of source")
        print(
            f"validate_qasm: {best * 1e3:8.2f} ms, {gates / best / 1e6:6.2f} million gates per second"
            f" (target >= {target})"
        )


if __name__ == "__main__":
    main()
