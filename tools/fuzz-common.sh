# Sourced by the tools/fuzz-*.sh scripts: one libFuzzer target run for a bounded time.
#   fuzz_run TARGET NAME MAX_LEN SECONDS [extra libFuzzer flags...]
# Builds build-fuzz with clang (ASan + UBSan + fuzzer coverage) when it is not there yet, works on
# a copy of the seeds tests/fuzz/corpus/NAME in build-fuzz/corpus-NAME (which keeps growing from
# run to run) with the dictionary tests/fuzz/NAME.dict, and leaves crash, timeout and slow-unit
# files in build-fuzz/artifacts-NAME/. One input may take at most 10 s before it counts as a hang;
# inputs over 1 s are reported as slow.
fuzz_run() {
  local target=$1 name=$2 max_len=$3 seconds=$4
  shift 4
  local build=build-fuzz
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_FUZZ=ON -DKORVEX_TESTS=OFF -DKORVEX_BENCH=OFF
  fi
  cmake --build "$build" --target "$target" -j "${KORVEX_JOBS:-2}"

  local corpus=$build/corpus-$name artifacts=$build/artifacts-$name
  mkdir -p "$corpus" "$artifacts"
  cp -n "tests/fuzz/corpus/$name"/* "$corpus"/

  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  "$build/tests/fuzz/$target" "$corpus" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -report_slow_units=1 \
    -rss_limit_mb=2048 -dict="tests/fuzz/$name.dict" -print_final_stats=1 -artifact_prefix="$artifacts/" "$@"
}
