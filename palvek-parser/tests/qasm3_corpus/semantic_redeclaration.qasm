// expect: semantic 2
OPENQASM 3.0; include "stdgates.inc";
qubit q;
qubit q;
gate h a { }
