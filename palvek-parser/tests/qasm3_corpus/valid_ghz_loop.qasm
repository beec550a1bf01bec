// expect: ok
OPENQASM 3.0; include "stdgates.inc";
const int n = 4;
qubit[4] q;
h q[0];
for int i in [0:n - 2] {
    cx q[i], q[i + 1];
}
