#!/usr/bin/env bash
# Screenshots of every menu screen (title, mode select, credits, profile, dialogs, online list,
# course screen, song select's phases, option screen, pause and practice) in the game's window,
# on a virtual display when none is set:
#   tools/menu-screens.sh OUT_DIR [BUILD_DIR=build] [WxH=600x960]
# Prints one SHA-256 per picture, so two builds can be compared picture by picture.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$1
dir=${2:-build}
size=${3:-600x960}
cmake --build "$dir" --target korvex_menu_shots -j 4 >/dev/null

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:95
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X95 ] && break; sleep 0.1; done
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
mkdir -p "$out"
"$dir/bench/soak/korvex_menu_shots" "$out" "$size" >/dev/null
(cd "$out" && sha256sum ./*.png)
