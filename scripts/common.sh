# Shared steps of the set-up scripts (install.sh, test.sh, sanitize.sh and the
# fuzz scripts); sourced, never run. Everything they install for Python goes
# into virtual environments inside the project (.venv), never into the
# system's Python, so Debian's externally-managed interpreter stays untouched
# and every worktree of the project has environments of its own.

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
venv="$repo/.venv"
jobs="${PALVEK_JOBS:-4}"
# scikit-build-core and ninja would otherwise use every core.
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs"
export PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_ROOT_USER_ACTION=ignore

say() { printf '==> %s\n' "$*"; }

# Installs those of the named Debian packages that are not installed yet, so
# that a second run neither updates the package lists nor installs anything.
ensure_debian_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q ' ok installed$' || missing+=("$package")
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  say "installing Debian packages: ${missing[*]}"
  # Another worktree's run may hold the package manager's lock: wait for it.
  local wait=(-o DPkg::Lock::Timeout=900)
  DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The Debian packages that building the module needs.
ensure_build_packages() {
  ensure_debian_packages python3 python3-venv python3-dev g++
}

# The interpreter the project's .venv is made from: $PYTHON when set (a path
# or a command name), else python3.
base_python() {
  command -v "${PYTHON:-python3}" || { echo "no interpreter ${PYTHON:-python3}" >&2; return 1; }
}

# The real file of an interpreter, also when it is reached through a venv, a
# symlink or a pyenv shim.
interpreter_file() {
  "$1" -c 'import os, sys; print(os.path.realpath(getattr(sys, "_base_executable", None) or sys.executable))'
}

# make_venv DIR INTERPRETER: a venv at DIR made from INTERPRETER, kept when it
# exists and was made from that interpreter, made anew otherwise.
make_venv() {
  local dir="$1" python="$2" base
  base="$(interpreter_file "$python")"
  if [ -x "$dir/bin/python" ] && [ "$(cat "$dir/.palvek-base" 2>/dev/null)" = "$base" ]; then
    return 0
  fi
  say "making the venv $dir from $base"
  "$python" -m venv --clear "$dir"
  printf '%s\n' "$base" >"$dir/.palvek-base"
}

# ensure_python_packages PYTHON MODULE=REQUIREMENT...: pip-installs each
# requirement whose module does not import yet.
ensure_python_packages() {
  local python="$1" pair missing=()
  shift
  for pair in "$@"; do
    "$python" -c "import ${pair%%=*}" 2>/dev/null || missing+=("${pair#*=}")
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  say "installing into $(dirname "$(dirname "$python")"): ${missing[*]}"
  "$python" -m pip install -q "${missing[@]}"
}

# The project's own venv with the build tools: scikit-build-core, and a CMake
# new enough for the stable-ABI module (Debian 12's is older) with Ninja.
ensure_project_venv() {
  local python
  python="$(base_python)"
  make_venv "$venv" "$python"
  ensure_python_packages "$venv/bin/python" \
    "scikit_build_core=scikit-build-core>=0.10" "cmake=cmake>=3.26" "ninja=ninja"
  export PATH="$venv/bin:$PATH"
}

# build_wheel BUILD_DIR [--config-settings=...]: builds the module's wheel
# into BUILD_DIR/wheel, reusing BUILD_DIR's earlier build so that an
# unchanged tree compiles nothing; prints the wheel's path.
build_wheel() {
  local build_dir="$1"
  shift
  rm -rf "$build_dir/wheel"
  "$venv/bin/python" -m pip wheel -v --no-build-isolation --no-deps -w "$build_dir/wheel" \
    --config-settings=build-dir="$build_dir" "$@" "$repo" >&2
  ls "$build_dir"/wheel/palvantoreth-*.whl
}

# install_wheel PYTHON WHEEL: installs the module into PYTHON's environment
# unless the very same file is installed there already.
install_wheel() {
  local python="$1" wheel="$2"
  "$python" -I - "$wheel" <<'EOF' && return 0
import importlib.util, pathlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as wheel:
    built = wheel.read(next(n for n in wheel.namelist() if n.endswith(".so")))
spec = importlib.util.find_spec("palvantoreth")
installed = spec is not None and spec.origin and pathlib.Path(spec.origin).read_bytes()
sys.exit(0 if installed == built else 1)
EOF
  "$python" -m pip install -q --no-deps --force-reinstall "$wheel"
}
