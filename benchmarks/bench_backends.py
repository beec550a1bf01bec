"""Simulation speed against memory bandwidth.

For 16, 20 and 22 qubits, runs a layered circuit of H, RX, RZ and CX gates
(fixed seed, at least 200 gates) and a circuit of one-qubit gates only on the
native backend, and prints the time per gate beside the time of one bytearray
copy of the state's size (16 bytes per amplitude), measured in the same run,
with their ratio; and, for reference, beside a copy into an existing buffer,
which measures bandwidth alone (the new bytearray also pays for fresh pages).
The time per gate leaves out the fixed cost of a run (state
allocation and result conversion), measured with an empty circuit. Then the
same for the density-matrix backend at 10 and 12 qubits, against a copy of the
density matrix's size (16 bytes per entry, 4^n entries), and the noisy
backend's shots per second at 12 qubits.

Target: a one-qubit gate at 22 qubits within 1.5 state-sized copies.
"""

import random
import time

import palvantoreth as pv

SEED = 20240611
REPEATS = 3


def best_time(action, repeats=REPEATS):
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        action()
        best = min(best, time.perf_counter() - start)
    return best


def layered_circuit(n, min_gates=200, seed=SEED):
    """Layers of a random H, RX or RZ on every qubit, then CX on neighbouring pairs."""
    rng = random.Random(seed)
    c = pv.Circuit(n)
    layer = 0
    while len(c) < min_gates:
        for q in range(n):
            kind = rng.choice("hxz")
            if kind == "h":
                c.h(q)
            elif kind == "x":
                c.rx(rng.uniform(-3.1, 3.1), q)
            else:
                c.rz(rng.uniform(-3.1, 3.1), q)
        for q in range(layer % 2, n - 1, 2):
            c.cx(q, q + 1)
        layer += 1
    return c


def one_qubit_circuit(n, gates=200, seed=SEED):
    rng = random.Random(seed)
    c = pv.Circuit(n)
    for k in range(gates):
        q = k % n
        if k % 3 == 0:
            c.h(q)
        elif k % 3 == 1:
            c.rx(rng.uniform(-3.1, 3.1), q)
        else:
            c.rz(rng.uniform(-3.1, 3.1), q)
    return c


def copy_times(num_bytes):
    """A new bytearray copy of a state-sized buffer (the yardstick, which pays
    for fresh pages), and a copy into an existing buffer (memory bandwidth
    alone)."""
    source, target = bytearray(num_bytes), bytearray(num_bytes)

    def warm_copy():
        target[:] = source

    return best_time(lambda: bytearray(source), repeats=5), best_time(warm_copy, repeats=5)


def time_per_gate(circuit, n, backend, repeats=REPEATS):
    fixed = best_time(lambda: pv.run(pv.Circuit(n), backend=backend), repeats)
    total = best_time(lambda: pv.run(circuit, backend=backend), repeats)
    return (total - fixed) / len(circuit)


def gate_rows(label, backend, n, state_bytes, repeats=REPEATS):
    copy, warm = copy_times(state_bytes)
    for name, circuit in (("layered", layered_circuit(n)), ("one-qubit", one_qubit_circuit(n))):
        per_gate = time_per_gate(circuit, n, backend, repeats)
        print(f"{label:7s}  {n:6d}  {name:13s}  {len(circuit):5d}  {per_gate * 1e3:13.3f}  {copy * 1e3:9.3f}"
              f"  {per_gate / copy:5.2f}  {warm * 1e3:14.3f}  {per_gate / warm:10.2f}")


def statevector_rows():
    print("backend  qubits  circuit        gates  per gate (ms)  copy (ms)  ratio  warm copy (ms)  warm ratio")
    for n in (16, 20, 22):
        gate_rows("native", "native", n, 16 << n)


def density_matrix_rows():
    for n in (10, 12):
        gate_rows("dm", "density-matrix", n, 16 << (2 * n), repeats=2)


def noisy_rows(n=12, shots=200):
    circuit = layered_circuit(n)
    elapsed = best_time(lambda: pv.run(circuit, shots=shots, backend="noisy"), repeats=2)
    print(f"noisy    {n:6d}  layered        {len(circuit):5d}  {shots / elapsed:10.1f} shots/s")


if __name__ == "__main__":
    statevector_rows()
    density_matrix_rows()
    noisy_rows()
