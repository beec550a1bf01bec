"""Simulation speed, side by side in one run, against a state-sized memory
copy and against Qulacs on one thread.

Rows, each the median of REPEATS runs, pv and its peers timed in turn:

- H, X, RZ and CX at 20 and 22 qubits: the time per gate, (circuit - empty
  circuit) / gates, with the targets cycling over all qubits (CX from each
  qubit to the next). pv runs with `pv.run(c, shots=0)`; Qulacs builds a
  `QuantumState` and calls `update_quantum_state`. From |0...0>, X and CX
  keep a basis state, whose blocks of zeros pv passes over; so each gate row
  is measured again on a dense state ("dense": both circuits, and the empty
  one, start with H on every qubit).
- The fixed cost of one run at 22 qubits: an empty circuit, state allocation
  and result included.
- A random 20-qubit circuit of 500 gates sampled with 1000 shots.
- One gate on the density matrix at 10 and 12 qubits against a copy of the
  matrix (new and warm) and Qulacs' DensityMatrix; reading results back
  into lists in ns per amplitude against Qulacs' get_vector(), for a dense
  random state, the uniform superposition, a GHZ state and a QFT of a basis
  state at 22 qubits and a density matrix's result at 12;
  one gate-method call against one list.append, on circuits grown to 1,000,
  10,000 and 1,000,000 calls; and the noisy backend's
  shots per second.

Each row prints pv's time, the peer's, a copy of the state's size (a new
bytearray, which pays for fresh pages as a new state does) and the ratios;
then the geometric mean of pv / Qulacs over the gate rows from |0...0> and the
random circuit, and the same with the dense gate rows in their place. Without Qulacs the peer columns stay empty. Qulacs runs on one
thread (OMP_NUM_THREADS=1 is set before it is imported); pv starts no thread.

    OMP_NUM_THREADS=1 python benchmarks/bench_backends.py

Bar: that geometric mean at most 0.6, and no row slower than Qulacs; one
density-matrix gate at 12 qubits within 1.2 warm copies; reading back at most
50 ns per amplitude; a gate-method call within 3 appends.
"""

import math
import os
import random
import statistics
import time
import timeit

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
        elif kind == "swap":
            c.add_SWAP_gate(*qubits)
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


def gate_rows(ratios, dense_ratios):
    rng = random.Random(SEED)
    for n in GATE_QUBITS:
        copy_ms = state_copy_time(n) * 1e3
        empty = []
        for kind in GATE_KINDS:
            gates = cycling_gates(kind, n, CYCLES[n] * n, rng)
            for label, prefix, out in (("", [], ratios), (", dense", cycling_gates("h", n, n, rng), dense_ratios)):
                actions = {"pv": pv_runner(pv_circuit(n, prefix + gates)),
                           "pv empty": pv_runner(pv_circuit(n, prefix))}
                if qulacs:
                    actions["qulacs"] = qulacs_runner(n, qulacs_circuit(n, prefix + gates))
                    actions["qulacs empty"] = qulacs_runner(n, qulacs_circuit(n, prefix))
                t = side_by_side(actions)
                if not prefix:
                    empty.append(t)
                pv_ms = (t["pv"] - t["pv empty"]) / len(gates) * 1e3
                peer_ms = (t["qulacs"] - t["qulacs empty"]) / len(gates) * 1e3 if qulacs else None
                print_row(f"{kind.upper()} per gate, {n} qubits{label}", pv_ms, peer_ms, copy_ms)
                if peer_ms:
                    out.append(pv_ms / peer_ms)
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


# ------------------------------------------------- density matrix

DM_KINDS = ("h", "rz", "cx", "swap")


def dm_gates(kind, n, count, rng):
    """Cycling targets as above; SWAP pairs each qubit with the one five up."""
    if kind == "swap":
        return [("swap", (k % n, (k + 5) % n), ()) for k in range(count)]
    return cycling_gates(kind, n, count, rng)


def qulacs_dm_runner(n, circuit):
    def action():
        circuit.update_quantum_state(qulacs.DensityMatrix(n))
    return action


def density_matrix_rows():
    """One gate on the density matrix at 10 and 12 qubits, per gate as above,
    against a copy of the matrix (16 bytes per entry, 4^n entries): a new
    bytearray (fresh pages, as a new matrix pays) and a copy into an existing
    one (memory bandwidth alone, the stricter yardstick); Qulacs'
    DensityMatrix beside it. Bar: one gate at 12 qubits within 1.2 warm
    copies."""
    print(f"{'density matrix, per gate':36s} {'pv (ms)':>10s} {'Qulacs (ms)':>12s} {'copy (ms)':>10s}"
          f" {'warm (ms)':>10s} {'pv/Qulacs':>10s} {'pv/copy':>8s} {'pv/warm':>8s}")
    rng = random.Random(SEED)
    for n in (10, 12):
        source, target = bytearray(16 << (2 * n)), bytearray(16 << (2 * n))

        def warm_copy():
            target[:] = source

        for kind in DM_KINDS:
            gates = dm_gates(kind, n, 2 * n, rng)
            circuit = pv_circuit(n, gates)
            actions = {"pv": lambda: pv.run(circuit, backend="dm"),
                       "pv empty": lambda: pv.run(pv.Circuit(n), backend="dm"),
                       "copy": lambda: bytearray(source), "warm": warm_copy}
            if qulacs:
                actions["qulacs"] = qulacs_dm_runner(n, qulacs_circuit(n, gates))
                actions["qulacs empty"] = qulacs_dm_runner(n, QuantumCircuit(n))
            t = side_by_side(actions, repeats=3)
            pv_ms = (t["pv"] - t["pv empty"]) / len(gates) * 1e3
            copy_ms, warm_ms = t["copy"] * 1e3, t["warm"] * 1e3
            peer = f"{'-':>12s} {'':10s}"
            ratio = f"{'-':>10s}"
            if qulacs:
                peer_ms = (t["qulacs"] - t["qulacs empty"]) / len(gates) * 1e3
                peer, ratio = f"{peer_ms:12.3f}", f"{pv_ms / peer_ms:10.2f}"
            print(f"{f'dm {kind.upper()} per gate, {n} qubits':36s} {pv_ms:10.3f} {peer} {copy_ms:10.3f}"
                  f" {warm_ms:10.3f} {ratio} {pv_ms / copy_ms:8.2f} {pv_ms / warm_ms:8.2f}", flush=True)


# ------------------------------------------------- reading back, building

def qft_of_basis_state(n, value):
    """X on the set bits of `value`, then the textbook QFT: H and controlled
    phases from the top qubit down, then the qubit order reversed."""
    gates = [("x", (q,), ()) for q in range(n) if value >> q & 1]
    for j in reversed(range(n)):
        gates.append(("h", (j,), ()))
        gates += [("cp", (k, j), (math.pi / (1 << (j - k)),)) for k in reversed(range(j))]
    gates += [("swap", (q, n - 1 - q), ()) for q in range(n // 2)]
    return gates


def read_back_states():
    """(label, qubits, gates, backend) of the results read back: a dense
    random state (every value distinct: nothing to share), the uniform
    superposition, a GHZ state (two nonzero amplitudes), the QFT of a basis
    state (equal magnitudes, many phases) and a density matrix's result."""
    rng = random.Random(SEED + 3)
    layer = cycling_gates("h", 22, 22, rng)
    ghz = [("h", (0,), ())] + [("cx", (q, q + 1), ()) for q in range(21)]
    return [
        ("dense random, 22 q", 22, layer + random_gates(22, 220, rng), "statevector"),
        ("uniform (H on all), 22 q", 22, layer, "statevector"),
        ("GHZ, 22 q", 22, ghz, "statevector"),
        ("QFT of a basis state, 22 q", 22, qft_of_basis_state(22, 0b1011001110001111000101), "statevector"),
        ("density matrix, random, 12 q", 12, cycling_gates("h", 12, 12, rng) + random_gates(12, 24, rng), "dm"),
    ]


def read_back_times(builds, length, repeats=REPEATS):
    """Median time of one call of each builder of a list of `length` items,
    the builders taking turns; each list is built timed and dropped untimed,
    small ones in batches of enough items to time."""
    batch = max(1, (1 << 18) // length)
    times = {name: [] for name in builds}
    for _ in range(repeats):
        for name, build in builds.items():
            start = time.perf_counter()
            kept = [build() for _ in range(batch)]
            times[name].append((time.perf_counter() - start) / batch)
            del kept
    return {name: statistics.median(values) for name, values in times.items()}


def read_back_rows():
    """RunResult.statevector, .probabilities and .top_states() of each result
    of read_back_states(), in ns per amplitude, beside Qulacs' get_vector() of
    a state of the same size. Bar: at most 50 ns per amplitude."""
    print(f"{'reading back, ns per amplitude':36s} {'statevector':>12s} {'probabilities':>14s} {'top_states()':>13s}"
          f" {'get_vector()':>13s} {'sv/get_vector':>14s}")
    for label, n, gates, backend in read_back_states():
        result = pv.run(pv_circuit(n, gates), backend=backend)
        length = len(result.probabilities)
        builds = {"statevector": lambda: result.statevector, "probabilities": lambda: result.probabilities,
                  "top_states()": result.top_states}
        if qulacs:
            builds["get_vector()"] = QuantumState(n).get_vector
        ns = {name: t / length * 1e9 for name, t in read_back_times(builds, length).items()}
        peer = f"{'-':>13s} {'-':>14s}"
        if qulacs:
            peer = f"{ns['get_vector()']:13.1f} {ns['statevector'] / ns['get_vector()']:14.2f}"
        print(f"{label:36s} {ns['statevector']:12.1f} {ns['probabilities']:14.1f} {ns['top_states()']:13.1f} {peer}",
              flush=True)


def gate_call_rows(sizes=(1000, 10000, 1000000), work=200000):
    """One gate-method call against one list.append, each timed by timeit as
    a bare statement, `calls` of them on a fresh circuit (or list), the
    statements taking turns; medians over at least 3 rounds, more for small
    sizes (`work` calls in all). The grown circuits show what the operation
    list's growth costs per call. Bar: a call within 3 appends at every size."""
    statements = {
        "list.append(1)": ("items.append(1)", "items = []"),
        "c.h(0)": ("c.h(0)", "c = pv.Circuit(2)"),
        "c.rx(0.5, 1)": ("c.rx(0.5, 1)", "c = pv.Circuit(2)"),
        "c.cx(0, 1)": ("c.cx(0, 1)", "c = pv.Circuit(2)"),
    }
    timers = {name: timeit.Timer(stmt, setup, globals={"pv": pv}) for name, (stmt, setup) in statements.items()}
    print(f"{'gate-method call':36s} {'ns':>10s} {'/append':>10s}")
    for calls in sizes:
        times = {name: [] for name in timers}
        for _ in range(max(3, work // calls)):
            for name, timer in timers.items():
                times[name].append(timer.timeit(number=calls) / calls)
        per_call = {name: statistics.median(values) * 1e9 for name, values in times.items()}
        append = per_call["list.append(1)"]
        for name, ns in per_call.items():
            print(f"{name + f', {calls:,} calls':36s} {ns:10.1f} {ns / append:10.2f}", flush=True)


def noisy_row(n=12, shots=200):
    gates = random_gates(n, 100, random.Random(SEED + 2))
    circuit = pv_circuit(n, gates)
    elapsed = median_time(lambda: pv.run(circuit, shots=shots, backend="noisy"), repeats=3)
    print(f"noisy {n} q, {len(gates)} gates: {shots / elapsed:10.1f} shots/s", flush=True)


if __name__ == "__main__":
    print(f"pv {pv.__file__}; Qulacs {qulacs.__version__ if qulacs else 'not installed'}; "
          f"median of {REPEATS}; OMP_NUM_THREADS={os.environ['OMP_NUM_THREADS']}")
    print(HEADER)
    ratios, dense_ratios = [], []
    gate_rows(ratios, dense_ratios)
    random_circuit_row(ratios)
    if ratios:  # the random circuit counts in both means
        dense_ratios.append(ratios[-1])
    density_matrix_rows()
    read_back_rows()
    gate_call_rows()
    noisy_row()
    for name, values in (("from |0...0>", ratios), ("dense", dense_ratios)):
        if values:
            mean = math.exp(sum(math.log(r) for r in values) / len(values))
            print(f"geometric mean of pv/Qulacs, gate rows {name} and the random circuit: {mean:.2f}"
                  " (bar: at most 0.6)")
