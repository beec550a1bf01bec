// expect: ok
OPENQASM 3.0; include "stdgates.inc";
def prepare(qubit a, float[64] angle_value) {
    rx(angle_value) a;
}
def parity(bit[2] bits) -> bit {
    if (bits == "11") { return 0; }
    return 1;
}
def nothing() { return; }
qubit q;
