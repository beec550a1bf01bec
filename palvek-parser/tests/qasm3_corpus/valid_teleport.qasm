// expect: ok
OPENQASM 3.0; include "stdgates.inc";
qubit[3] q;
bit a;
bit b;
reset q;
h q[1];
cx q[1], q[2];
cx q[0], q[1];
h q[0];
a = measure q[0];
b = measure q[1];
if (b == 1) x q[2];
if (a == 1) { z q[2]; }
