#!/usr/bin/env bash
# Configures and builds one build tree: tools/build.sh [DIR] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
# Our own builds treat warnings as errors; a plain cmake build (a packager's) does not.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
