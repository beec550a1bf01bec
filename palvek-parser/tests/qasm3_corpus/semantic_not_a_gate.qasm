// expect: semantic 1
OPENQASM 3.0;
qubit q;
int notgate = 1;
notgate q;
