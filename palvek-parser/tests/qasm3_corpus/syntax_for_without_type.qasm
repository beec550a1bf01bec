// expect: syntax
OPENQASM 3.0;
for i in [0:3] { }
