"""Time to read or refuse hostile OpenQASM 3 (and the same shapes in
OpenQASM 2): gates called 2^23 times through nested definitions whose
innermost body repeats work that adds no operation, and flat chains of a
million terms. Every case must end within about 10 seconds; the median of
REPEATS runs is printed with the result or the error text.

    python3 benchmarks/bench_hostile_qasm.py
"""

import statistics
import time

import palvantoreth as pv

REPEATS = 3


def tower(levels, base_body, version=3):
    """g0 holds `base_body`; each further gate calls the one below twice."""
    if version == 3:
        head = ["OPENQASM 3.0;", "qubit q;"]
        call = f"g{levels}(1) q;"
    else:
        head = ["OPENQASM 2.0;", "qreg q[1];"]
        call = f"g{levels}(1) q[0];"
    lines = head + [f"gate g0(t) a {{ {base_body} }}"]
    lines += [f"gate g{i}(t) a {{ g{i - 1}(t) a; g{i - 1}(t) a; }}" for i in range(1, levels + 1)]
    return "\n".join(lines + [call])


def chain(term, count):
    return "+".join([term] * count)


CASES = [
    ("qasm3 18,000-term parameter x 2^23", tower(23, f"U({chain('t', 18_000)}, 0, 0) a;")),
    ("qasm3 6,000 literals 1e300 x 2^23", tower(23, f"U({chain('1e300', 6_000)}, 0, 0) a;")),
    ("qasm3 1.5 literals x 2^23", tower(23, f"U({chain('1.5', 9_000)}, 0, 0) a;")),
    ("qasm3 nested casts x 2^23", tower(23, f"U({chain('float(float(float(float(t))))', 1_200)}, 0, 0) a;")),
    ("qasm3 3,000 barriers x 2^23", tower(23, "barrier a; " * 3_000)),
    ("qasm2 18,000-term parameter x 2^23", tower(23, f"U({chain('t', 18_000)},0,0) a;", version=2)),
    ("qasm3 1,000,000-term sum", f"OPENQASM 3.0;\nqubit q;\nU({chain('1', 1_000_000)}, 0, 0) q;"),
    ("qasm3 1,000,000 index operators", "OPENQASM 3.0;\nqubit[1] q;\nU(0, 0, 0) q" + "[0]" * 1_000_000 + ";"),
    ("qasm2 1,000,000-term sum", f"OPENQASM 2.0;\nqreg q[1];\nU({chain('1', 1_000_000)},0,0) q[0];"),
]


def read(source):
    try:
        return str(pv.validate_qasm(source))
    except ValueError as error:
        return str(error)[:70]


def main():
    for name, source in CASES:
        times = []
        for _ in range(REPEATS):
            start = time.perf_counter()
            outcome = read(source)
            times.append(time.perf_counter() - start)
        print(f"{name:38} {len(source):>9} B  {statistics.median(times):6.2f} s  {outcome}")


if __name__ == "__main__":
    main()
