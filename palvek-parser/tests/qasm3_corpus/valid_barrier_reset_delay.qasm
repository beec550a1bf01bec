// expect: ok
OPENQASM 3.0; include "stdgates.inc";
qubit[2] q;
reset q[0];
barrier q;
barrier q[0], q[1];
barrier;
delay[100ns] q[0];
delay[2us] q;
h q[0];
