// expect: ok
OPENQASM 3.0;
int x = 1;
x += 2;
x -= 1;
x *= 3;
x /= 2;
float y;
y = x * 1.5;
bit[3] c;
c[0] = 1;
c[1:2] = "11";
