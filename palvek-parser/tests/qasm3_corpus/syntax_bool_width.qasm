// expect: syntax
OPENQASM 3.0;
bool[2] flags;
