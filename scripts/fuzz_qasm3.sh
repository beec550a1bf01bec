#!/usr/bin/env bash
# Fuzzes the OpenQASM 3 analyser and lowering, with what runs on their
# circuits, under libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer;
# installs clang and libclang-rt-14-dev when missing.
#   scripts/fuzz_qasm3.sh [seconds]     (default 60)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz_common.sh"
fuzz qasm3 "${1:-60}" 16384 "$repo"/palvek-parser/tests/qasm3_corpus/*.qasm
