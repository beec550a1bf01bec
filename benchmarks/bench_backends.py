"""Simulation speed, side by side in one run, against a state-sized memory
copy and against Qulacs on one thread.

Rows, each the median of REPEATS runs, pv and its peers timed in turn:

- H, X, RZ and CX at 20 and 22 qubits: the time per gate, (circuit - empty
  circuit) / gates, with the targets cycling over all qubits (CX from each
  qubit to the next). pv runs with `pv.run(c, shots=0)`; Qulacs builds a
  `QuantumState` and calls `update_quantum_state`.
- The fixed cost of one run at 22 qubits: an empty circuit, state allocation
  and result included.
- A random 20-qubit circuit of 500 gates sampled with 1000 shots.
- The density-matrix and reading-back rows (marked below) and the noisy
  backend's shots per second.

Each row prints pv's time, the peer's, a copy of the state's size (a new
bytearray, which pays for fresh pages as a new state does) and the ratios;
then the geometric mean of pv / Qulacs over the gate rows and the random
circuit. Without Qulacs the peer columns stay empty. Qulacs runs on one
thread (OMP_NUM_THREADS=1 is set before it is imported); pv starts no thread.

    OMP_NUM_THREADS=1 python benchmarks/bench_backends.py

Bar: that geometric mean at most 0.6, and no row slower than Qulacs.
"""

import math
import os
import random
import statistics
import time

os.environ.setdefault("OMP_NUM_THREADS", "1")

import palvantoreth as pv  # noqa: E402

try:
    import qulacs
    from qulacs import QuantumCircuit, QuantumState
except ImportError:  # the peer columns stay empty
    qulacs = None

REPEATS = int(os.environ.get("BENCH_REPEATS", "5"))
SEED = 20240611
GATE_QUBITS = (20, 22)
GATE_KINDS = ("h", "x", "rz", "cx")
CYCLES = {20: 10, 22: 5}  # gates per circuit = cycles × qubits


def median_time(action, repeats=REPEATS):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def side_by_side(actions, repeats=REPEATS):
    """Median times of several actions, run in turn so that each sees the
    same load on the shared machine."""
    times = {name: [] for name in actions}
    for _ in range(repeats):
        for name, action in actions.items():
            start = time.perf_counter()
            action()
            times[name].append(time.perf_counter() - start)
    return {name: statistics.median(values) for name, values in times.items()}


def state_copy_time(num_qubits):
    source = bytearray(16 << num_qubits)
    return median_time(lambda: bytearray(source))


# ------------------------------------------------------------ circuits

def cycling_gates(kind, n, count, rng):
    """(kind, qubits, angles) with targets cycling over all qubits."""
    gates = []
    for k in range(count):
        q = k % n
        if kind == "cx":
            gates.append(("cx", (q, (q + 1) % n), ()))
        elif kind == "rz":
            gates.append(("rz", (q,), (rng.uniform(-3.1, 3.1),)))
        else:
            gates.append((kind, (q,), ()))
    return gates


def random_gates(n, count, rng):
    gates = []
    for _ in range(count):
        kind = rng.choice(("h", "x", "rz", "rx", "ry", "cx", "cz"))
        if kind in ("cx", "cz"):
            gates.append((kind, tuple(rng.sample(range(n), 2)), ()))
        elif kind in ("rz", "rx", "ry"):
            gates.append((kind, (rng.randrange(n),), (rng.uniform(-3.1, 3.1),)))
        else:
            gates.append((kind, (rng.randrange(n),), ()))
    return gates


def pv_circuit(n, gates):
    c = pv.Circuit(n)
    for kind, qubits, angles in gates:
        getattr(c, kind)(*angles, *qubits)
    return c


def qulacs_circuit(n, gates):
    c = QuantumCircuit(n)
    for kind, qubits, angles in gates:
        if kind == "h":
            c.add_H_gate(qubits[0])
        elif kind == "x":
            c.add_X_gate(qubits[0])
        elif kind == "rz":
            # Qulacs turns the other way: its RZ(θ) is exp(+iθZ/2).
            c.add_RZ_gate(qubits[0], -angles[0])
        elif kind == "rx":
            c.add_RX_gate(qubits[0], -angles[0])
        elif kind == "ry":
            c.add_RY_gate(qubits[0], -angles[0])
        elif kind == "cx":
            c.add_CNOT_gate(*qubits)
        elif kind == "cz":
            c.add_CZ_gate(*qubits)
    return c


def pv_runner(circuit, shots=0):
    return lambda: pv.run(circuit, shots=shots, seed=SEED)


def qulacs_runner(n, circuit, shots=0):
    def action():
        state = QuantumState(n)
        circuit.update_quantum_state(state)
        if shots:
            state.sampling(shots, SEED)
    return action


# ------------------------------------------------------------ rows

HEADER = f"{'case':36s} {'pv (ms)':>10s} {'Qulacs (ms)':>12s} {'copy (ms)':>10s} {'pv/Qulacs':>10s} {'pv/copy':>8s}"


def print_row(case, pv_ms, peer_ms, copy_ms):
    peer = f"{peer_ms:12.3f}" if peer_ms is not None else f"{'-':>12s}"
    ratio = f"{pv_ms / peer_ms:10.2f}" if peer_ms else f"{'-':>10s}"
    copy = f"{copy_ms:10.3f}" if copy_ms is not None else f"{'-':>10s}"
    to_copy = f"{pv_ms / copy_ms:8.2f}" if copy_ms else f"{'-':>8s}"
    print(f"{case:36s} {pv_ms:10.3f} {peer} {copy} {ratio} {to_copy}", flush=True)


def gate_rows(ratios):
    rng = random.Random(SEED)
    for n in GATE_QUBITS:
        copy_ms = state_copy_time(n) * 1e3
        empty = []
        for kind in GATE_KINDS:
            gates = cycling_gates(kind, n, CYCLES[n] * n, rng)
            actions = {"pv": pv_runner(pv_circuit(n, gates)), "pv empty": pv_runner(pv.Circuit(n))}
            if qulacs:
                actions["qulacs"] = qulacs_runner(n, qulacs_circuit(n, gates))
                actions["qulacs empty"] = qulacs_runner(n, QuantumCircuit(n))
            t = side_by_side(actions)
            empty.append(t)
            pv_ms = (t["pv"] - t["pv empty"]) / len(gates) * 1e3
            peer_ms = (t["qulacs"] - t["qulacs empty"]) / len(gates) * 1e3 if qulacs else None
            print_row(f"{kind.upper()} per gate, {n} qubits", pv_ms, peer_ms, copy_ms)
            if peer_ms:
                ratios.append(pv_ms / peer_ms)
        if n == 22:
            pv_ms = statistics.median(t["pv empty"] for t in empty) * 1e3
            peer_ms = statistics.median(t["qulacs empty"] for t in empty) * 1e3 if qulacs else None
            print_row("fixed cost of a run, 22 q", pv_ms, peer_ms, copy_ms)


def random_circuit_row(ratios, n=20, count=500, shots=1000):
    gates = random_gates(n, count, random.Random(SEED + 1))
    actions = {"pv": pv_runner(pv_circuit(n, gates), shots)}
    if qulacs:
        actions["qulacs"] = qulacs_runner(n, qulacs_circuit(n, gates), shots)
    t = side_by_side(actions, repeats=max(3, REPEATS // 2))
    peer_ms = t["qulacs"] * 1e3 if qulacs else None
    print_row(f"random {n} q, {count} gates, {shots} shots", t["pv"] * 1e3, peer_ms, state_copy_time(n) * 1e3)
    if peer_ms:
        ratios.append(t["pv"] * 1e3 / peer_ms)


# ---- density-matrix rows: the density-matrix kernels' owner adds Qulacs' ----
# ---- DensityMatrix beside these; one gate against a copy of the matrix.  ----
def density_matrix_rows():
    for n in (10, 12):
        gates = cycling_gates("h", n, 4 * n, random.Random(SEED))
        t = side_by_side({"pv": lambda: pv.run(pv_circuit(n, gates), backend="dm"),
                          "pv empty": lambda: pv.run(pv.Circuit(n), backend="dm")}, repeats=3)
        copy_ms = median_time(lambda: bytearray(16 << (2 * n)), repeats=3) * 1e3
        print_row(f"dm H per gate, {n} qubits", (t["pv"] - t["pv empty"]) / len(gates) * 1e3, None, copy_ms)


# ---- reading-back rows (RunResult.statevector, .probabilities, ----
# ---- top_states against Qulacs' get_vector): the result-conversion owner's. ----
def read_back_rows():
    pass


def noisy_row(n=12, shots=200):
    gates = random_gates(n, 100, random.Random(SEED + 2))
    circuit = pv_circuit(n, gates)
    elapsed = median_time(lambda: pv.run(circuit, shots=shots, backend="noisy"), repeats=3)
    print(f"noisy {n} q, {len(gates)} gates: {shots / elapsed:10.1f} shots/s", flush=True)


if __name__ == "__main__":
    print(f"pv {pv.__file__}; Qulacs {qulacs.__version__ if qulacs else 'not installed'}; "
          f"median of {REPEATS}; OMP_NUM_THREADS={os.environ['OMP_NUM_THREADS']}")
    print(HEADER)
    ratios = []
    gate_rows(ratios)
    random_circuit_row(ratios)
    density_matrix_rows()
    read_back_rows()
    noisy_row()
    if ratios:
        mean = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
        print(f"geometric mean of pv/Qulacs over {len(ratios)} rows: {mean:.2f} (bar: at most 0.6)")
