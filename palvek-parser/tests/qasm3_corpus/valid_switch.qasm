// expect: ok
OPENQASM 3.1; include "stdgates.inc";
qubit q;
int mode = 2;
switch (mode) {
    case 0 { x q; }
    case 1, 2 { y q; z q; }
    default { h q; }
}
switch (mode + 1) { default { } }
