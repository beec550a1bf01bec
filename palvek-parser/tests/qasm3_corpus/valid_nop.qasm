// expect: ok
OPENQASM 3.1;
qubit[2] q;
nop q[0];
nop;
