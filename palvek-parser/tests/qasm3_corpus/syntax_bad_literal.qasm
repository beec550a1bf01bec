// expect: syntax
OPENQASM 3.0;
int x = 0b102;
