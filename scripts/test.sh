#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every C++ test (ctest)
# and every Python test (pytest, against the installed module).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
python="${PYTHON:-python3}"
build="$repo/build/test"
# Debian's own Python refuses pip installs into it unless told otherwise.
export PIP_BREAK_SYSTEM_PACKAGES=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_ROOT_USER_ACTION=ignore

# System packages: GoogleTest, a C++ compiler and the Python headers, each
# only if missing.
missing=()
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
command -v g++ >/dev/null || missing+=(g++)
python_include="$("$python" -c 'import sysconfig; print(sysconfig.get_paths()["include"])')"
[ -f "$python_include/Python.h" ] || missing+=(python3-dev)
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Python packages: the test runner, and a CMake new enough for the
# stable-ABI module (Debian's is older) with Ninja.
"$python" -m pip install -q pytest "cmake>=3.26" ninja
scripts_dir="$("$python" -c 'import sysconfig; print(sysconfig.get_paths()["scripts"])')"
export PATH="$scripts_dir:$PATH"

cmake -S "$repo" -B "$build" -G Ninja -DPALVEK_BUILD_TESTS=ON -DCMAKE_BUILD_TYPE=Release \
  -DPython_EXECUTABLE="$(command -v "$python")"
cmake --build "$build" -j "${PALVEK_JOBS:-4}"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "${PALVEK_JOBS:-4}"

"$python" -m pip install -q "$repo"

# Run from an empty directory so that nothing in the source tree or its build
# output can shadow the installed module. pytest exits non-zero, so this
# script fails, on any failure and also when it collects no test (exit 5).
workdir="$(mktemp -d)"
trap 'rm -rf "$workdir"' EXIT
cd "$workdir"
"$python" -c 'import palvantoreth; print("testing", palvantoreth.__file__)'
"$python" -m pytest -q -p no:cacheprovider "$repo/tests"
