// expect: ok
OPENQASM 3.0;
float θ = π / 4;
float φ = τ - ℇ + euler;
qubit ψ;
U(θ, φ, 0) ψ;
