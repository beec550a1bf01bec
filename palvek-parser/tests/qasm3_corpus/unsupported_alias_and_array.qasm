// expect: unsupported
OPENQASM 3.0;
qubit[4] q;
let pair = q[0:1] ++ q[2:3];
array[int[8], 2] values = {1, 2};
