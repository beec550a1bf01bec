// expect: ok
OPENQASM 3.0;
duration a = 10dt;
duration b = 5ns;
duration c = 2.5us;
duration d = 1µs;
duration e = 3ms;
duration f = 1s;
duration g = a + b * 2;
