// expect: ok
OPENQASM 3.0;
uint[8] m = 1;
m <<= 2;
m >>= 1;
m &= 3;
m |= 4;
m ^= 5;
m %= 3;
m **= 2;
m ~= 1;
