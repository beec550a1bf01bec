// expect: ok
OPENQASM 3.0;
extern get_angle(int[32]) -> angle;
extern log_result(bit);
extern combine(creg[2], float) -> float;
