OPENQASM 2.0; // header
qreg q[1];
rx((1+2)*-3/(4-+5)) q[0]; rz(.5) q; u(1,2,3) q;
