// expect: ok
OPENQASM 3.0; include "stdgates.inc";
qubit q;
bit c = measure q;
if (c == 1) { end; }
x q;
