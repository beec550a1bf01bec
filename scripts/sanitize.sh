#!/usr/bin/env bash
# Builds everything with g++ under AddressSanitizer and
# UndefinedBehaviorSanitizer in build/sanitize, then runs every C++ test and
# the Python tests (with .venv's interpreter) under them. Any report fails the
# run. Not part of the test command: it takes several times as long.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$repo/build/sanitize"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

ensure_build_packages
ensure_debian_packages libgtest-dev
ensure_project_venv
ensure_python_packages "$venv/bin/python" pytest=pytest

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALVEK_BUILD_TESTS=ON \
  -DPython_EXECUTABLE="$venv/bin/python" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags"
cmake --build "$build" -j "$jobs"

# A huge request must come back as bad_alloc (MemoryError), as it does
# without the sanitizer, instead of ending the process.
export ASAN_OPTIONS=allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$repo/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"

# The interpreter itself is not instrumented: the runtime is loaded first,
# and its leak check is off, since CPython keeps much of its memory to the end.
module_dir="$build/python"
mkdir -p "$module_dir"
cp "$build"/palvek-py/palvantoreth*.so "$module_dir/"
workdir="$(mktemp -d)"
trap 'rm -rf "$workdir"' EXIT
cd "$workdir"
export LD_PRELOAD="$(g++ -print-file-name=libasan.so)" ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
  PYTHONPATH="$module_dir"
"$venv/bin/python" -c 'import palvantoreth; print("testing", palvantoreth.__file__)'
"$venv/bin/python" -m pytest -q -rs -p no:cacheprovider "$repo/tests"
