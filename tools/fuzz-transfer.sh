#!/usr/bin/env bash
# Fuzzes the transfer file's NRBF reader, writer and record with libFuzzer for a bounded time.
#   tools/fuzz-transfer.sh [SECONDS=60] [extra libFuzzer flags...]
#   tools/fuzz-transfer.sh coverage    line coverage of the transfer code by the grown corpus
# Builds build-fuzz with clang (ASan + UBSan + fuzzer coverage), works on a copy of the seed
# corpus in build-fuzz/corpus-transfer (which keeps growing from run to run) and leaves crash,
# timeout and slow-unit files in build-fuzz/artifacts-transfer/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=build-fuzz
jobs=${KORVEX_JOBS:-2}

if [ "$seconds" = coverage ]; then
  # The replay driver with clang's source coverage, run once over the corpus.
  cov=$build/coverage
  mkdir -p "$cov"
  clang++ -std=c++20 -O1 -fprofile-instr-generate -fcoverage-mapping -I. -DKORVEX_ASSET_DIR='"assets"' \
    core/*.cpp platform/Nrbf*.cpp platform/Files.cpp platform/MemoryPreferences.cpp profile/SAVEDATA.cpp \
    profile/SaveTransfer.cpp tests/fuzz/fuzz_transfer.cpp tests/fuzz/FuzzDriver.cpp -o "$cov/fuzz_transfer_cov"
  rm -f "$cov"/*.profraw
  LLVM_PROFILE_FILE="$cov/run.profraw" "$cov/fuzz_transfer_cov" tests/fuzz/corpus/transfer "$build/corpus-transfer"
  llvm-profdata merge -sparse "$cov/run.profraw" -o "$cov/run.profdata"
  llvm-cov report "$cov/fuzz_transfer_cov" -instr-profile="$cov/run.profdata" \
    platform/Nrbf*.cpp profile/SAVEDATA.cpp profile/SaveTransfer.cpp
  exit 0
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_FUZZ=ON -DKORVEX_TESTS=OFF -DKORVEX_BENCH=OFF
fi
cmake --build "$build" --target fuzz_transfer -j "$jobs"

corpus=$build/corpus-transfer
artifacts=$build/artifacts-transfer
mkdir -p "$corpus" "$artifacts"
cp -n tests/fuzz/corpus/transfer/* "$corpus"/

# The reader refuses files over 64 KiB before it looks at them; a little more shows that. One
# input may take at most 10 s before it counts as a hang; inputs over 1 s are reported as slow.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/tests/fuzz/fuzz_transfer" "$corpus" \
  -max_total_time="$seconds" -max_len=66000 -timeout=10 -report_slow_units=1 \
  -rss_limit_mb=2048 -dict=tests/fuzz/transfer.dict -print_final_stats=1 -artifact_prefix="$artifacts/" "$@"
