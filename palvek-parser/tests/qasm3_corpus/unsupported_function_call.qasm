// expect: unsupported
OPENQASM 3.0;
qubit q;
U(sin(pi / 2), arccos(0), 0) q;
