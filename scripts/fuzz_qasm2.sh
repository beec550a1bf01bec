#!/bin/sh
# Builds the OpenQASM 2 fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it. Not part of the test command.
#   scripts/fuzz_qasm2.sh [seconds]     (default 60)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out="$root/fuzz-out/qasm2"
mkdir -p "$out/corpus"
cp "$root"/palvek-parser/fuzz/corpus/* "$out/corpus/"

sources="palvek-core/src/circuit.cpp palvek-core/src/gate_kind.cpp palvek-core/src/source_tag.cpp
  palvek-core/src/unicode.cpp palvek-parser/src/parse_error.cpp palvek-parser/src/builtin_gates.cpp
  palvek-parser/src/builtin_operation.cpp palvek-parser/src/decimal_text.cpp palvek-parser/src/text_file.cpp
  palvek-parser/src/stack_budget.cpp
  palvek-parser/src/qasm2/*.cpp palvek-parser/fuzz/qasm2_fuzz.cpp"
cd "$root"
clang++ -std=c++2b -O1 -g -ffp-contract=off -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -include palvek-parser/fuzz/expected_compat.hpp \
  -Ipalvek-core/include -Ipalvek-parser/include -Ipalvek-core/src \
  $sources -o "$out/qasm2_fuzz"

# Runs from the output directory so that include statements in generated
# inputs look for files there.
cd "$out"
./qasm2_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -dict="$root/palvek-parser/fuzz/qasm2.dict" -print_final_stats=1 corpus
