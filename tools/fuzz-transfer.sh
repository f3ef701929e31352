#!/usr/bin/env bash
# Fuzzes the transfer file's NRBF reader, writer and record with libFuzzer for a bounded time.
#   tools/fuzz-transfer.sh [SECONDS=60] [extra libFuzzer flags...]
#   tools/fuzz-transfer.sh coverage    line coverage of the transfer code by the grown corpus
# Builds build-fuzz with clang (ASan + UBSan + fuzzer coverage), works on a copy of the seed
# corpus in build-fuzz/corpus-transfer (which keeps growing from run to run) and leaves crash,
# timeout and slow-unit files in build-fuzz/artifacts-transfer/.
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
    core/*.cpp platform/Nrbf*.cpp platform/Files.cpp platform/MemoryPreferences.cpp profile/SAVEDATA.cpp \
    profile/SaveTransfer.cpp tests/fuzz/fuzz_transfer.cpp tests/fuzz/FuzzDriver.cpp -o "$cov/fuzz_transfer_cov"
  rm -f "$cov"/*.profraw
  LLVM_PROFILE_FILE="$cov/run.profraw" "$cov/fuzz_transfer_cov" tests/fuzz/corpus/transfer "$build/corpus-transfer"
  llvm-profdata merge -sparse "$cov/run.profraw" -o "$cov/run.profdata"
  llvm-cov report "$cov/fuzz_transfer_cov" -instr-profile="$cov/run.profdata" \
    platform/Nrbf*.cpp profile/SAVEDATA.cpp profile/SaveTransfer.cpp
  exit 0
fi

# The reader refuses files over 64 KiB before it looks at them; a little more shows that.
fuzz_run fuzz_transfer transfer 66000 "$seconds" "$@"
