// expect: unsupported
OPENQASM 3.0;
int a = 7 % 3;
