#!/usr/bin/env bash
# Sets up, builds and starts the game on its built-in song.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh build
exec ./build/korvex "$@"
