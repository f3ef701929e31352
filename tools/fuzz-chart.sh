#!/usr/bin/env bash
# Fuzzes the chart reader, checker and timeline build with libFuzzer for a bounded time.
#   tools/fuzz-chart.sh [SECONDS=60] [extra libFuzzer flags...]
#   tools/fuzz-chart.sh coverage    line coverage of the chart code by the grown corpus
# Builds build-fuzz with clang (ASan + UBSan + fuzzer coverage), works on a copy of the seed
# corpus in build-fuzz/corpus-chart (which keeps growing from run to run) and leaves crash,
# timeout and slow-unit files in build-fuzz/artifacts-chart/.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/fuzz-common.sh
. tools/fuzz-common.sh
seconds=${1:-60}
shift || true
build=build-fuzz

if [ "$seconds" = coverage ]; then
  # The replay driver with clang's source coverage, run once over the corpus.
  cov=$build/coverage
  mkdir -p "$cov"
  clang++ -std=c++20 -O1 -fprofile-instr-generate -fcoverage-mapping -I. -DKORVEX_ASSET_DIR='"assets"' \
    core/*.cpp tests/fuzz/fuzz_chart.cpp tests/fuzz/FuzzDriver.cpp -o "$cov/fuzz_chart_cov"
  rm -f "$cov"/*.profraw
  LLVM_PROFILE_FILE="$cov/run.profraw" "$cov/fuzz_chart_cov" tests/fuzz/corpus/chart "$build/corpus-chart"
  llvm-profdata merge -sparse "$cov/run.profraw" -o "$cov/run.profdata"
  llvm-cov report "$cov/fuzz_chart_cov" -instr-profile="$cov/run.profdata" \
    core/Readmaidata.cpp core/ChartText.cpp core/MaidataChecker.cpp core/TimelineBuilder.cpp \
    core/TimelineCreators.cpp core/SlidePath.cpp core/SlideStarSetup.cpp core/SlideText.cpp \
    core/ButtonPlacement.cpp core/NoteToken.cpp core/TimelineNotation.cpp
  exit 0
fi

# Charts are small text files; 64 KiB leaves room for long streams.
fuzz_run fuzz_chart chart 65536 "$seconds" "$@"
