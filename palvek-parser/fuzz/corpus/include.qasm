OPENQASM 2.0; include "qelib1.inc";
qreg r[2]; swap r[0], r[1]; ccx r[0], r[1], r[0];
