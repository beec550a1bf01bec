// expect: ok
OPENQASM 3.0; include "stdgates.inc";
h $0;
cx $0, $1;
bit r = measure $1;
reset $2;
