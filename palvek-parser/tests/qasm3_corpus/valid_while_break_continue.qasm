// expect: ok
OPENQASM 3.0; include "stdgates.inc";
qubit q;
int count = 0;
while (count != 5) {
    count += 1;
    if (count == 2) continue;
    if (count == 4) { break; }
    x q;
}
