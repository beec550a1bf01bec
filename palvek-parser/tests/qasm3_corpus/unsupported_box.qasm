// expect: unsupported
OPENQASM 3.0;
qubit q;
box[100ns] { U(0, 0, 0) q; }
