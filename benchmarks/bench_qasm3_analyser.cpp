// Gate calls per second of the OpenQASM 3 analyser alone, of its lexer and
// parser stages, and of analysis with lowering statement by statement, on the
// generated 100,000-gate program of bench_qasm.py.
// The target for the analyser is at least 1.6 million gate calls per second.
//
//   cmake -S . -B build/bench -G Ninja -DPALVEK_BUILD_BENCHMARKS=ON
//   cmake --build build/bench --target bench_qasm3_analyser
//   build/bench/benchmarks/bench_qasm3_analyser [repeats] [lex|parse|analyse|lower]
//
// Naming one stage times only that one, which keeps profiles apart.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "palvek/qasm3/analysis.hpp"
#include "palvek/qasm3/lexer.hpp"
#include "palvek/qasm3/parser.hpp"
#include "palvek/qasm3_frontend.hpp"

namespace {

constexpr int kGates = 100'000;
constexpr int kLayerGates = 4;      // gates in the body of the custom gate
constexpr int kBroadcastGates = 4;  // a call on the whole four-qubit register

// Fixed-point text with `decimals` places, as Python's "{:.Nf}" prints it.
std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// The same program as the Python benchmark builds: single gates on register
// elements, broadcasts over a register, parameter expressions, and a custom
// gate. Returns the text and its gate count.
std::pair<std::string, int> program(int gates) {
    std::string text =
        "OPENQASM 3.0;\ninclude \"stdgates.inc\";\nqubit[16] q;\nqubit[4] r;\nbit[16] c;\n"
        "gate layer(theta, phi) a, b { rx(theta/2) a; rz(-phi*2) b; cx a, b; u3(theta, phi, pi/4) b; }\n";
    int count = 0;
    for (int i = 0; count < gates; ++i) {
        const std::string a = std::to_string(i % 16);
        const std::string b = std::to_string((i + 3) % 16);
        switch (i % 5) {
            case 0: text += "h q[" + a + "];\n"; count += 1; break;
            case 1: text += "rx(" + fixed((i % 97) * 0.013, 6) + ") q[" + a + "];\n"; count += 1; break;
            case 2: text += "cx q[" + a + "], q[" + b + "];\n"; count += 1; break;
            case 3:
                text += "layer(pi/" + std::to_string(i % 7 + 1) + ", " + fixed((i % 11) * 0.1, 3) + ") q[" + a +
                        "], q[" + b + "];\n";
                count += kLayerGates;
                break;
            default: text += "rz(-pi/8) r;\n"; count += kBroadcastGates; break;
        }
    }
    text += "c = measure q;\n";
    return {std::move(text), count};
}

// Best wall time of `repeats` runs, in seconds.
template <class Run>
double best_of(int repeats, Run run) {
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

void report(const char* stage, double seconds, int gates) {
    std::printf("%-22s %8.2f ms  %6.2f million gate calls per second\n", stage, seconds * 1e3,
                gates / seconds / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace palvek::qasm3;
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string_view only = argc > 2 ? argv[2] : "";
    auto wanted = [&](std::string_view stage) { return only.empty() || only == stage; };
    const auto [source, gates] = program(kGates);

    const AnalysedProgram check = analyze(source);
    if (check.has_syntax_error() || !check.semantic_errors.empty() || !check.unsupported.empty()) {
        std::fprintf(stderr, "the generated program does not analyse cleanly\n");
        return 1;
    }
    std::printf("%d gates, %zu bytes of source, best of %d runs\n", gates, source.size(), repeats);
    if (wanted("lex")) report("lex", best_of(repeats, [&] { (void)lex(source); }), gates);
    if (wanted("parse")) report("lex + parse", best_of(repeats, [&] { (void)parse(source); }), gates);
    if (wanted("analyse")) report("analyse (whole)", best_of(repeats, [&] { (void)analyze(source); }), gates);
    if (wanted("lower")) {
        report("analyse + lower", best_of(repeats, [&] { (void)analyse_and_lower(source, {}); }), gates);
    }
    return 0;
}
