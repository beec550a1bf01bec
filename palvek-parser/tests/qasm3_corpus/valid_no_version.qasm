// expect: ok
qubit q;
U(1, 2, 3) q;
