#!/usr/bin/env bash
# Sets up, builds and starts the game on its song-select screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh build
exec ./build/korvex "$@"
