// expect: ok
OPENQASM 3.0;
bit b = 1;
bit[4] nibble = "1010";
int i = -5;
int[16] short_int = 0x7fff;
uint u = 0o17;
uint[8] byte = 0b1111_0000;
float f = 1.5e-3;
float[32] g = .25;
angle a = pi / 2;
angle[16] a16 = tau;
bool flag = true;
complex z = 1.0 + 2.0im;
complex[float[32]] w = 3im;
duration d = 250ns;
stretch s;
