// expect: ok
OPENQASM 3.0;
int i = 3;
float f = float[64](i);
int j = int[32](f);
bool b = bool(i);
angle a = angle[8](f);
bit[4] bits = bit[4](i);
