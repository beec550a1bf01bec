OPENQASM 2.0;
qreg q[3];
creg c[3];
gate g(theta, phi) a, b { rx(theta*phi/2) a; cu3(theta, -phi, pi) a, b; u2(0,pi) b; }
g(0.5, 2) q[0], q[1];
g(-pi/4, 1e-3) q, q[2];
barrier q;
measure q -> c;
if (c == 1) x q[0];
opaque o(a) x;
reset q[1];
