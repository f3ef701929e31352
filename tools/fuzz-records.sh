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
# shellcheck source=tools/fuzz-common.sh
. tools/fuzz-common.sh
seconds=${1:-60}
shift || true
build=build-fuzz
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

# Record files are under 2 KiB and course files a few dozen lines; 16 KiB leaves room for both.
fuzz_run fuzz_records records 16384 "$seconds" "$@"
