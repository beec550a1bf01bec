// expect: ok
OPENQASM 3.0; include "stdgates.inc";
pragma compiler.option level=3
#pragma another one
qubit q;
@reversible
gate g a { x a; }
@noise none
g q;
