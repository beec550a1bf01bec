// expect: syntax
OPENQASM 3.0;
int[8] gate = 1;
