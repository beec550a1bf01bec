// expect: ok
OPENQASM 3.0; include "stdgates.inc";
gate my_rzz(theta) a, b {
    cx a, b;
    rz(theta) b;
    cx a, b;
}
gate swap_twice a, b { swap a, b; swap b, a; }
gate nothing() a { }
qubit[2] q;
my_rzz(pi / 4) q[0], q[1];
swap_twice q[0], q[1];
nothing() q[0];
