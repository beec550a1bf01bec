// expect: ok
OPENQASM 3.0; include "stdgates.inc";
qubit[3] q;
inv @ s q[0];
pow(2) @ t q[1];
pow(0.5) @ inv @ rx(pi / 3) q[2];
inv @ pow(-1) @ h q[0];
ctrl @ gphase(pi / 2) q[0];
