"""Reading speed and peak memory of validate_qasm, beside Qiskit's readers.

Three programs, each generated with a fixed seed:

- "qft100": the quantum Fourier transform on 100 qubits in OpenQASM 2
  (h, then cp(pi/2^k) towards every later qubit; 5,050 gates).
- "random-qasm2": 1,000,000 random qelib1 gates on 8 qubits, 20 % of them
  with an angle (a literal, or pi/k for some); about 14 MB.
- "random-qasm3": qiskit.qasm3.dumps of a 100,000-gate random circuit on 20
  qubits. Without Qiskit the same text is written here in dumps' form.
- "qft100-qasm3": the same QFT in OpenQASM 3 (pi/2^k with 128-bit integer
  divisors), read by validate_qasm alone.

For each, prints the median over several runs of validate_qasm in gates per
second and, measured side by side in the same run when Qiskit can be
imported, of qiskit.qasm2.loads (with LEGACY_CUSTOM_INSTRUCTIONS) or
qiskit.qasm3.loads_experimental, with the ratio. Then the peak memory
growth of one validate_qasm call per source byte, measured in a fresh child
process: the peak resident size is reset once the source is loaded (or, where
the kernel does not allow that, the child's getrusage peak is taken) and the
resident size before the call is subtracted.

Targets: at least 8 times Qiskit's speed, at most 32 peak bytes per source
byte.

    python benchmarks/bench_qasm.py [--repeats N] [--only NAME ...]
"""

import argparse
import math
import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile
import time
import warnings

import palvantoreth as pv

SEED = 20261212

try:
    import qiskit
    import qiskit.qasm2
    import qiskit.qasm3
    from qiskit.circuit.tools import pi_check
except ImportError:  # the comparison is optional
    qiskit = None


# ---------------------------------------------------------------- programs

def qft_qasm2(n=100):
    """h on each qubit, then cp(pi/2^k) with every later qubit k places on."""
    lines = ["OPENQASM 2.0;", 'include "qelib1.inc";', f"qreg q[{n}];"]
    for i in range(n):
        lines.append(f"h q[{i}];")
        for j in range(i + 1, n):
            k = j - i
            # pi/2^k as an integer divisor while it fits the reader's 32-bit
            # integers, as a decimal literal beyond.
            angle = f"pi/{2 ** k}" if k < 31 else repr(math.pi / 2**k)
            lines.append(f"cp({angle}) q[{j}],q[{i}];")
    return "\n".join(lines) + "\n"


FIXED_GATES_1 = ["h", "x", "y", "z", "s", "sdg", "t", "tdg", "sx"]
FIXED_GATES_2 = ["cx", "cz", "swap"]
ANGLE_GATES_1 = ["rx", "ry", "rz", "u1"]
ANGLE_GATES_2 = ["cp", "crz"]


def random_angle(rng):
    if rng.random() < 0.25:
        sign = "-" if rng.random() < 0.5 else ""
        return f"{sign}pi/{rng.choice([2, 3, 4, 8, 16])}"
    return repr(rng.uniform(-math.pi, math.pi))


def random_qasm2(gates=1_000_000, n=8, seed=SEED):
    """Random qelib1 gates in the form qiskit.qasm2.dumps writes them."""
    rng = random.Random(seed)
    lines = ["OPENQASM 2.0;", 'include "qelib1.inc";', f"qreg q[{n}];"]
    for _ in range(gates):
        with_angle = rng.random() < 0.2
        two = rng.random() < 0.3
        if with_angle:
            name = rng.choice(ANGLE_GATES_2 if two else ANGLE_GATES_1)
            head = f"{name}({random_angle(rng)})"
        else:
            head = rng.choice(FIXED_GATES_2 if two else FIXED_GATES_1)
        if two:
            a, b = rng.sample(range(n), 2)
            lines.append(f"{head} q[{a}],q[{b}];")
        else:
            lines.append(f"{head} q[{rng.randrange(n)}];")
    return "\n".join(lines) + "\n"


def qft_qasm3(n=100):
    """The same QFT in OpenQASM 3, where pi/2^k stays an integer divisor."""
    lines = ["OPENQASM 3.0;", 'include "stdgates.inc";', f"qubit[{n}] q;"]
    for i in range(n):
        lines.append(f"h q[{i}];")
        for j in range(i + 1, n):
            lines.append(f"cp(pi/{2 ** (j - i)}) q[{j}], q[{i}];")
    return "\n".join(lines) + "\n"


def random_qasm3(gates=100_000, n=20, seed=SEED):
    """qiskit.qasm3.dumps of a random circuit (or the same text without Qiskit)."""
    rng = random.Random(seed)
    picks = []
    for _ in range(gates):
        two = rng.random() < 0.3
        if rng.random() < 0.2:
            name = rng.choice(["cp", "crz"] if two else ["rx", "ry", "rz", "p"])
            angle = rng.uniform(-math.pi, math.pi)
            # Qiskit's dumps writes an angle close to a fraction of pi as
            # such (as in 24*pi/71), which its own reader then refuses.
            while qiskit is not None and "pi" in pi_check(angle, output="qasm"):
                angle = rng.uniform(-math.pi, math.pi)
        else:
            name = rng.choice(["cx", "cz", "swap"] if two else ["h", "x", "y", "z", "s", "sdg", "t", "tdg", "sx"])
            angle = None
        qubits = rng.sample(range(n), 2) if two else [rng.randrange(n)]
        picks.append((name, angle, qubits))
    if qiskit is not None:
        circuit = qiskit.QuantumCircuit(n)
        for name, angle, qubits in picks:
            args = ([angle] if angle is not None else []) + qubits
            getattr(circuit, name)(*args)
        return qiskit.qasm3.dumps(circuit)
    lines = ["OPENQASM 3.0;", 'include "stdgates.inc";', f"qubit[{n}] q;"]
    for name, angle, qubits in picks:
        head = f"{name}({angle!r})" if angle is not None else name
        lines.append(f"{head} " + ", ".join(f"q[{q}]" for q in qubits) + ";")
    return "\n".join(lines) + "\n"


def qiskit_qasm2(source):
    return qiskit.qasm2.loads(source, custom_instructions=qiskit.qasm2.LEGACY_CUSTOM_INSTRUCTIONS)


def qiskit_qasm3(source):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # the importer's "experimental" notice
        return qiskit.qasm3.loads_experimental(source)


# name: (generator, Qiskit's reader, pv runs, Qiskit runs)
PROGRAMS = {
    "qft100": (qft_qasm2, qiskit_qasm2, 21, 5),
    "random-qasm2": (random_qasm2, qiskit_qasm2, 7, 3),
    "random-qasm3": (random_qasm3, qiskit_qasm3, 7, 3),
    # Qiskit's OpenQASM 3 importer refuses pi/2 as a gate angle, so this one
    # has no comparison.
    "qft100-qasm3": (qft_qasm3, None, 21, 0),
}


# ------------------------------------------------------------ measurement

def median_seconds(action, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


# Runs in a fresh interpreter: loads the source, resets the peak resident size
# where the kernel allows it, calls validate_qasm once and prints the growth
# of the peak over the resident size before the call, in bytes.
CHILD = r"""
import resource, sys
import palvantoreth as pv

def status(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    raise LookupError(field)

with open(sys.argv[1], encoding="utf-8") as f:
    source = f.read()
pv.validate_qasm("OPENQASM 2.0;")  # the module's own first-call costs
try:
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")
    reset = True
except OSError:
    reset = False
before = status("VmRSS")
pv.validate_qasm(source)
peak = status("VmHWM") if reset else resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
print(peak - before)
"""


def peak_growth_bytes(source):
    with tempfile.NamedTemporaryFile("w", suffix=".qasm", encoding="utf-8", delete=False) as f:
        f.write(source)
        path = f.name
    try:
        out = subprocess.run([sys.executable, "-c", CHILD, path], check=True, capture_output=True, text=True)
        return int(out.stdout.strip())
    finally:
        os.unlink(path)


def report(name, runs_scale):
    make, reader, pv_runs, qiskit_runs = PROGRAMS[name]
    source = make()
    size = len(source.encode("utf-8"))
    gates = pv.validate_qasm(source)["gates"]
    pv_seconds = median_seconds(lambda: pv.validate_qasm(source), max(1, pv_runs * runs_scale // 100))
    print(f"{name}: {gates:,} gates, {size / 1e6:.2f} MB of source")
    print(f"  validate_qasm      {gates / pv_seconds / 1e6:8.3f} M gates/s  ({pv_seconds * 1e3:9.2f} ms)")
    if qiskit is not None and reader is not None:
        qiskit_gates = reader(source).size()
        qiskit_seconds = median_seconds(lambda: reader(source), max(1, qiskit_runs * runs_scale // 100))
        print(
            f"  Qiskit {reader.__name__[7:]:11} {qiskit_gates / qiskit_seconds / 1e6:8.3f} M gates/s"
            f"  ({qiskit_seconds * 1e3:9.2f} ms; {qiskit_gates:,} gates)"
        )
        print(f"  speed ratio pv/Qiskit: {qiskit_seconds / pv_seconds:.1f} (target >= 8)")
    elif reader is None:
        print("  (no Qiskit reader takes this program: no comparison)")
    else:
        print("  (Qiskit not importable: no comparison)")
    growth = peak_growth_bytes(source)
    print(f"  peak growth {growth / 1e6:.1f} MB = {growth / size:.1f} bytes per source byte (target <= 32)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeats", type=int, default=100, help="percentage of the default run counts")
    parser.add_argument("--only", nargs="*", choices=list(PROGRAMS), default=list(PROGRAMS))
    args = parser.parse_args()
    if qiskit is not None:
        print(f"Qiskit {qiskit.__version__}")
    for name in args.only:
        report(name, args.repeats)


if __name__ == "__main__":
    main()
