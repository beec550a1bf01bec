// expect: semantic 1
OPENQASM 3.0; include "stdgates.inc";
qreg q[2];
h q[0];
