// expect: ok
OPENQASM 3.0;
float a = 1.0;
float b = 2.0;
float c = -a * b + a / b - (a - b) * -2;
bool same = a == b;
bool different = (a + 1) != b;
