#!/usr/bin/env bash
# Fuzzes the score-file and course-file readers (and the score merge and course save they feed)
# with libFuzzer for a bounded time, against their promise of reading each line by its key.
#   tools/fuzz-records.sh [SECONDS=60] [extra libFuzzer flags...]
#   tools/fuzz-records.sh coverage    line coverage of the two readers by the grown corpus
# Builds build-fuzz with clang (ASan + UBSan + fuzzer coverage) as tools/fuzz-chart.sh does, works
# on a copy of the seeds in build-fuzz/corpus-records (which keeps growing from run to run) and
# leaves crash, timeout and slow-unit files in build-fuzz/artifacts-records/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=build-fuzz
jobs=${KORVEX_JOBS:-2}
sources="course/ReadCourseList.cpp course/CourseRules.cpp scoring/ResultRank.cpp platform/Files.cpp"

if [ "$seconds" = coverage ]; then
  cov=$build/coverage-records
  mkdir -p "$cov"
  # shellcheck disable=SC2086
  clang++ -std=c++20 -O1 -fprofile-instr-generate -fcoverage-mapping -I. -DKORVEX_ASSET_DIR='"assets"' \
    core/*.cpp $sources tests/fuzz/fuzz_records.cpp tests/fuzz/FuzzDriver.cpp -o "$cov/fuzz_records_cov"
  rm -f "$cov"/*.profraw
  LLVM_PROFILE_FILE="$cov/run.profraw" "$cov/fuzz_records_cov" tests/fuzz/corpus/records "$build/corpus-records"
  llvm-profdata merge -sparse "$cov/run.profraw" -o "$cov/run.profdata"
  llvm-cov report "$cov/fuzz_records_cov" -instr-profile="$cov/run.profdata" \
    core/ScoreFile.cpp course/ReadCourseList.cpp core/ChartText.cpp
  exit 0
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_FUZZ=ON -DKORVEX_TESTS=OFF -DKORVEX_BENCH=OFF
fi
cmake --build "$build" --target fuzz_records -j "$jobs"

corpus=$build/corpus-records
artifacts=$build/artifacts-records
mkdir -p "$corpus" "$artifacts"
cp -n tests/fuzz/corpus/records/* "$corpus"/

# Record files are under 2 KiB and course files a few dozen lines; 16 KiB leaves room for both.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/tests/fuzz/fuzz_records" "$corpus" \
  -max_total_time="$seconds" -max_len=16384 -timeout=10 -report_slow_units=1 \
  -rss_limit_mb=2048 -dict=tests/fuzz/records.dict -print_final_stats=1 -artifact_prefix="$artifacts/" "$@"
