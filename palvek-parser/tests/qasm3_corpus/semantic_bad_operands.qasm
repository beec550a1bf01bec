// expect: semantic 2
OPENQASM 3.0; include "stdgates.inc";
qubit single;
bit[2] c;
x c;
x single[0];
