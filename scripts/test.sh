#!/usr/bin/env bash
# Installs what the tests need, builds the module once (one abi3 file, with
# the C++ tests beside it), runs every C++ test (ctest), then the Python tests
# against the installed module under every CPython 3.8 or newer on this
# machine: pyenv's versions and /usr/bin/python3.*. Last it builds both fuzz
# targets with clang and runs each for 20 seconds.
#
# Everything Python goes into venvs inside the project: .venv (made from
# $PYTHON, default python3) and one venv per further interpreter under
# .venv/matrix/. Debian packages are installed only when missing, and a second
# run installs and compiles nothing that is already there.
# Exits non-zero when any step fails; it runs every step it can first.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$repo/build/test"
mkdir -p "$build"
# Two runs in one worktree would share the build and the venvs.
exec 9>"$build/.lock"
flock -n 9 || { say "waiting for the other test run in this worktree"; flock 9; }

passed=()
failed=()
# step NAME COMMAND...: runs one test step and notes how it ended.
step() {
  local name="$1"
  shift
  say "$name"
  if "$@"; then passed+=("$name"); else failed+=("$name"); fi
}

# Every CPython 3.8 or newer that this machine has, once each: its version
# and the real file of the interpreter, oldest first.
find_interpreters() {
  local candidate file
  local -A seen=()
  for candidate in "${PYENV_ROOT:-$HOME/.pyenv}"/versions/*/bin/python3 /usr/bin/python3.*; do
    [ -x "$candidate" ] || continue
    case "$candidate" in /usr/bin/*) [[ ${candidate##*/} =~ ^python3\.[0-9]+$ ]] || continue ;; esac
    "$candidate" -c 'import sys; sys.exit(not (sys.implementation.name == "cpython" and sys.version_info >= (3, 8)))' \
      2>/dev/null || continue
    file="$(interpreter_file "$candidate")"
    [ -z "${seen[$file]:-}" ] || continue
    seen[$file]=1
    printf '%s %s\n' "$("$file" -c 'import platform; print(platform.python_version())')" "$file"
  done | sort -V
}

# A venv with pytest and the module for one interpreter; prints its python.
# The project's .venv serves the interpreter it was made from.
test_venv_for() {
  local file="$1" dir
  if [ "$file" = "$(cat "$venv/.palvek-base")" ]; then
    dir="$venv"
  else
    dir="$venv/matrix/$(printf '%s' "${file#/}" | tr -c 'A-Za-z0-9.' '_')"
    # Debian keeps each interpreter's venv support in a package of its own.
    if [[ $file == /usr/bin/* ]] && ! "$file" -c 'import ensurepip' 2>/dev/null; then
      ensure_debian_packages "${file##*/}-venv" >&2 || return 1
    fi
    make_venv "$dir" "$file" >&2 || return 1
  fi
  ensure_python_packages "$dir/bin/python" pytest=pytest >&2 || return 1
  install_wheel "$dir/bin/python" "$wheel" >&2 || return 1
  printf '%s\n' "$dir/bin/python"
}

# Runs from an empty directory so that nothing in the source tree or its
# build output can shadow the installed module. pytest fails on any failure
# and also when it collects no test (exit 5).
python_tests() {
  local python="$1" workdir status=0
  workdir="$(mktemp -d)"
  (cd "$workdir" && "$python" -c 'import palvantoreth, sys; print("testing", palvantoreth.__file__, "under", sys.version.split()[0])' &&
    "$python" -m pytest -q -rs -p no:cacheprovider "$repo/tests") || status=$?
  rm -rf "$workdir"
  return "$status"
}

ensure_build_packages
ensure_debian_packages libgtest-dev
ensure_project_venv

say "building the module and the C++ tests in $build"
wheel="$(build_wheel "$build" --config-settings=cmake.define.PALVEK_BUILD_TESTS=ON)"

step "C++ tests" ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"

mapfile -t interpreters < <(find_interpreters)
ran=()
for line in "${interpreters[@]}"; do
  read -r version interpreter <<<"$line"
  name="Python tests under CPython $version ($interpreter)"
  if python="$(test_venv_for "$interpreter")"; then
    step "$name" python_tests "$python"
  else
    failed+=("$name: could not make its venv")
  fi
  ran+=("$version ($interpreter)")
done
[ "${#ran[@]}" -gt 0 ] || failed+=("Python tests: no CPython 3.8 or newer found")

step "fuzzing OpenQASM 2 for 20 seconds" bash "$repo/scripts/fuzz_qasm2.sh" 20
step "fuzzing OpenQASM 3 for 20 seconds" bash "$repo/scripts/fuzz_qasm3.sh" 20

say "the Python tests ran under:"
printf '    CPython %s\n' "${ran[@]}"
for name in "${passed[@]}"; do say "passed: $name"; done
for name in "${failed[@]}"; do say "FAILED: $name"; done
echo "steps: ${#passed[@]} passed, ${#failed[@]} failed"
[ "${#failed[@]}" -eq 0 ]
