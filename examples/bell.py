"""Builds a Bell-state circuit, prints its summary, then runs it."""

import palvantoreth as pv

bell = pv.Circuit(2)
bell.h(0)
bell.cx(0, 1)
print(repr(bell))

result = pv.run(bell, shots=1024, seed=7)
print(result)
print(sorted(result.counts.items()))
print(result.top_states(2))

# The same circuit from OpenQASM 2 text, simulated on the density-matrix backend.
source = """
OPENQASM 2.0;
include "qelib1.inc";
qreg q[2];
h q[0];
cx q[0], q[1];
"""
print(pv.validate_qasm(source))
print(pv.run_qasm(source, shots=1024, seed=7, backend="density-matrix").probabilities)
