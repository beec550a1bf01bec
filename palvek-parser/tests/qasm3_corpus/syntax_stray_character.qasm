// expect: syntax
OPENQASM 3.0;
qubit q ? ;
