// expect: ok
OPENQASM 3.0; include "stdgates.inc";
qubit[4] q;
for uint i in {0, 2} { h q[i]; }
for int j in [0:2:3] x q[j];
for int k in [1:3] {
    for int l in [0:k] { }
}
