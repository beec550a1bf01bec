#!/usr/bin/env bash
# Fuzzes the OpenQASM 2 front end, with what runs on its circuits, under
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer; installs clang
# and libclang-rt-14-dev when missing.
#   scripts/fuzz_qasm2.sh [seconds]     (default 60)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz_common.sh"
fuzz qasm2 "${1:-60}" 4096 "$repo"/palvek-parser/fuzz/corpus/*
