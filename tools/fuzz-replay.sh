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
# shellcheck source=tools/fuzz-common.sh
. tools/fuzz-common.sh
seconds=${1:-60}
shift || true
build=build-fuzz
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

# Real replays are a few KiB to a few dozen; 64 KiB leaves room for thousands of inputs.
fuzz_run fuzz_replay replay 65536 "$seconds" "$@"
