// expect: ok
OPENQASM 3.0;
qubit q;
gate with_phase(a) r { gphase(a); U(0, 0, a) r; }
gphase(pi);
with_phase(0.25) q;
