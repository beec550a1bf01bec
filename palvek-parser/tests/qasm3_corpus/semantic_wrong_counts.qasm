// expect: semantic 3
OPENQASM 3.0; include "stdgates.inc";
qubit[2] q;
rx q[0];
cx q[0];
ctrl @ x q[0], q[1];
