"""Time per gate-method call against a list append of a small tuple.

Appends 1,000,000 gates through the Circuit gate methods (a mix of one-, two-
and three-qubit gates, with and without angles) and as many small tuples to a
Python list, in the same process, and prints both times per call and their
ratio. The target is a ratio of at most 3.
"""

import time

import palvantoreth as pv

N = 1_000_000
REPEATS = 5


def append_gates():
    c = pv.Circuit(3)
    h, cx, rz, ccx = c.h, c.cx, c.rz, c.ccx
    start = time.perf_counter()
    for _ in range(N // 4):
        h(0)
        cx(0, 1)
        rz(0.5, 2)
        ccx(0, 1, 2)
    elapsed = time.perf_counter() - start
    assert len(c) == N
    return elapsed


def append_tuples():
    # Each tuple is built from variables, as a Python-side builder storing one
    # record per gate would; constant tuples would all be one shared object
    # and store nothing new.
    items = []
    append = items.append
    a, b, c, theta = 0, 1, 2, 0.5
    start = time.perf_counter()
    for _ in range(N // 4):
        append((a,))
        append((a, b))
        append((theta, c))
        append((a, b, c))
    elapsed = time.perf_counter() - start
    assert len(items) == N
    return elapsed


def append_constant_tuples():
    # For reference only: the literal tuples are constants, so this appends
    # the same four objects over and over and allocates nothing per call.
    items = []
    append = items.append
    start = time.perf_counter()
    for _ in range(N // 4):
        append((0,))
        append((0, 1))
        append((0.5, 2))
        append((0, 1, 2))
    elapsed = time.perf_counter() - start
    assert len(items) == N
    return elapsed


def main():
    gates = min(append_gates() for _ in range(REPEATS))
    tuples = min(append_tuples() for _ in range(REPEATS))
    constants = min(append_constant_tuples() for _ in range(REPEATS))
    print(f"gate method call:              {gates / N * 1e9:8.1f} ns per call")
    print(f"list append of a new tuple:    {tuples / N * 1e9:8.1f} ns per call")
    print(f"list append of a constant:     {constants / N * 1e9:8.1f} ns per call")
    print(f"ratio to new tuples:           {gates / tuples:8.2f} (target <= 3)")
    print(f"ratio to constant tuples:      {gates / constants:8.2f}")


if __name__ == "__main__":
    main()
