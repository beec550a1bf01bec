// expect: ok
OPENQASM 3.0; include "stdgates.inc";
qubit q;
x[100ns] q;
rx(pi)[20dt] q;
