// expect: semantic 2
// Modifiers do not change the operand count a gate expects.
OPENQASM 3.0; include "stdgates.inc";
qubit[3] q;
ctrl @ x q[0], q[1];
negctrl(2) @ x q[0], q[1], q[2];
