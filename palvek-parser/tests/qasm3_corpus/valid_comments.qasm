// expect: ok
/* A block comment
   before the version. */
OPENQASM 3.0; // trailing comment
qubit /* inline */ q;
// U(0, 0, 0) q;
U(0, 0, 0) q; /* after */
