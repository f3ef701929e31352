#!/usr/bin/env bash
# Rebuilds the asset generator and regenerates the packaged music, sounds, voices and pictures.
#   tools/gen-assets.sh [asset folder] [group...]   (default: assets/, every group)
# Needs espeak-ng for the voice group only. The generated files are committed; a fresh clone
# does not need this run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KORVEX_ASSETGEN_BUILD:-build-content/assetgen}
cmake -S tools/assetgen -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 >/dev/null
out=${1:-assets}
shift || true
"$build/korvex_assetgen" "$out" "$@"
