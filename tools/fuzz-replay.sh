#!/usr/bin/env bash
# Fuzzes the replay file's reader (and the writer it must agree with) with libFuzzer for a
# bounded time, against its promise of refusing anything but a whole replay with a reason, never
# crashing, hanging or allocating what the bytes cannot hold.
#   tools/fuzz-replay.sh [SECONDS=60] [extra libFuzzer flags...]
#   tools/fuzz-replay.sh coverage    line coverage of the reader by the grown corpus
# Builds build-fuzz with clang (ASan + UBSan + fuzzer coverage) as tools/fuzz-chart.sh does, works
# on a copy of the seeds in build-fuzz/corpus-replay (which keeps growing from run to run) and
# leaves crash, timeout and slow-unit files in build-fuzz/artifacts-replay/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=build-fuzz
jobs=${KORVEX_JOBS:-2}
sources="scoring/ReplayFile.cpp state/ReplayData.cpp"

if [ "$seconds" = coverage ]; then
  cov=$build/coverage-replay
  mkdir -p "$cov"
  # shellcheck disable=SC2086
  clang++ -std=c++20 -O1 -fprofile-instr-generate -fcoverage-mapping -I. -DKORVEX_ASSET_DIR='"assets"' \
    core/*.cpp $sources tests/fuzz/fuzz_replay.cpp tests/fuzz/FuzzDriver.cpp -o "$cov/fuzz_replay_cov"
  rm -f "$cov"/*.profraw
  LLVM_PROFILE_FILE="$cov/run.profraw" "$cov/fuzz_replay_cov" tests/fuzz/corpus/replay "$build/corpus-replay"
  llvm-profdata merge -sparse "$cov/run.profraw" -o "$cov/run.profdata"
  llvm-cov report "$cov/fuzz_replay_cov" -instr-profile="$cov/run.profdata" scoring/ReplayFile.cpp
  exit 0
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_FUZZ=ON -DKORVEX_TESTS=OFF -DKORVEX_BENCH=OFF
fi
cmake --build "$build" --target fuzz_replay -j "$jobs"

corpus=$build/corpus-replay
artifacts=$build/artifacts-replay
mkdir -p "$corpus" "$artifacts"
cp -n tests/fuzz/corpus/replay/* "$corpus"/

# Real replays are a few KiB to a few dozen; 64 KiB leaves room for thousands of inputs.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/tests/fuzz/fuzz_replay" "$corpus" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -report_slow_units=1 \
  -rss_limit_mb=2048 -dict=tests/fuzz/replay.dict -print_final_stats=1 -artifact_prefix="$artifacts/" "$@"
