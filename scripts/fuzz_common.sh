# Shared steps of fuzz_qasm2.sh and fuzz_qasm3.sh; sourced, never run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# fuzz DIALECT SECONDS MAX_LEN SEED...: builds the DIALECT_fuzz target of the
# CMake build with clang (so its sources are the libraries' own lists), then
# runs it for SECONDS on a corpus in build/fuzz-DIALECT/ that starts from the
# SEED files. Crash reproducers land in build/fuzz-DIALECT/artifacts/.
fuzz() {
  local dialect="$1" seconds="$2" max_len="$3"
  shift 3
  local build="$repo/build/fuzz" out="$repo/build/fuzz-$dialect"
  ensure_debian_packages clang libclang-rt-14-dev
  ensure_project_venv
  # Debug for the assertions, at -O1 for speed.
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DPALVEK_BUILD_FUZZERS=ON -DPALVEK_BUILD_PYTHON=OFF >/dev/null
  cmake --build "$build" --target "${dialect}_fuzz" -j "$jobs"
  mkdir -p "$out/corpus" "$out/artifacts"
  cp "$@" "$out/corpus/"
  # From the output directory, so that the includes of generated inputs are
  # looked up there; -timeout turns a hang into a reported failure. Entropic
  # scheduling spends most of the time on its feature bookkeeping with
  # targets this large; the plain one runs several times the inputs.
  (cd "$out" && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/palvek-parser/fuzz/${dialect}_fuzz" corpus \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -entropic=0 -max_len="$max_len" \
    -dict="$repo/palvek-parser/fuzz/$dialect.dict" -artifact_prefix=artifacts/ -print_final_stats=1)
}
