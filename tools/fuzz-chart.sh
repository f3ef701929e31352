#!/usr/bin/env bash
# Fuzzes the chart reader, checker and timeline build with libFuzzer for a bounded time.
#   tools/fuzz-chart.sh [SECONDS=60] [extra libFuzzer flags...]
#   tools/fuzz-chart.sh coverage    line coverage of the chart code by the grown corpus
# Builds build-fuzz with clang (ASan + UBSan + fuzzer coverage), works on a copy of the seed
# corpus in build-fuzz/corpus-chart (which keeps growing from run to run) and leaves crash,
# timeout and slow-unit files in build-fuzz/artifacts-chart/.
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

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_FUZZ=ON -DKORVEX_TESTS=OFF -DKORVEX_BENCH=OFF
fi
cmake --build "$build" --target fuzz_chart -j "$jobs"

corpus=$build/corpus-chart
artifacts=$build/artifacts-chart
mkdir -p "$corpus" "$artifacts"
cp -n tests/fuzz/corpus/chart/* "$corpus"/

# Charts are small text files; 64 KiB leaves room for long streams. One input may take at
# most 10 s before it counts as a hang; inputs over 1 s are reported as slow.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/tests/fuzz/fuzz_chart" "$corpus" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -report_slow_units=1 \
  -rss_limit_mb=2048 -dict=tests/fuzz/chart.dict -print_final_stats=1 -artifact_prefix="$artifacts/" "$@"
