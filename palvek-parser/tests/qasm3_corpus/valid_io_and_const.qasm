// expect: ok
OPENQASM 3.0; include "stdgates.inc";
input float theta;
input int[8] shots;
output bit result;
const float half = 0.5;
qubit q;
rx(theta * half) q;
result = measure q;
