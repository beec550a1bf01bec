#!/usr/bin/env bash
# Fuzzes the OpenQASM 3 analyser with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer. Not part of the test command.
#
#   scripts/fuzz_qasm3.sh [seconds]   (default 60)
#
# Seeds come from the test corpus; new inputs and any crash reproducers land
# in build/fuzz-qasm3/. Needs clang and libclang-rt-dev.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
out="$root/build/fuzz-qasm3"
mkdir -p "$out/corpus" "$out/artifacts"

sources=(
  "$root/palvek-core/src/unicode.cpp"
  "$root"/palvek-parser/src/qasm3/*.cpp
  "$root/palvek-parser/src/stack_budget.cpp" "$root/palvek-parser/src/text_file.cpp"
  "$root/palvek-parser/fuzz/qasm3_fuzz.cpp"
)

clang++ -std=c++2b -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -ffp-contract=off \
  -include "$root/palvek-parser/fuzz/expected_compat.hpp" \
  -I"$root/palvek-parser/include" -I"$root/palvek-core/include" \
  "${sources[@]}" -o "$out/qasm3_fuzz"

cp -n "$root"/palvek-parser/tests/qasm3_corpus/*.qasm "$out/corpus/" 2>/dev/null || true

# Deep nesting is refused early, so a modest stack and input size suffice;
# -timeout turns any hang into a reported failure.
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
"$out/qasm3_fuzz" "$out/corpus" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -dict="$root/palvek-parser/fuzz/qasm3.dict" \
  -artifact_prefix="$out/artifacts/" -print_final_stats=1
