// expect: ok
OPENQASM 3;
qubit q;
