#!/usr/bin/env bash
# The window's input timing on a virtual display with the software renderer: scripted touches on
# every note of the built-in song (as fast as it draws, then with 18 and 60 ms of every frame
# burnt, about 40 and 15 frames a second) and of a dense chart of the corpus, key presses and clicks
# sent through XTEST on every tap of a chart of taps (at full speed and at 15 frames a second),
# and the frame pacing at 120 a second.
#   tools/measure-timing.sh [BUILD_DIR=build]
# Each run prints the grades, the offsets (judged time - note time), the press-to-judge delay of
# the XTEST presses, the frame times and the CPU time used (bench/timing/timing_probe.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
cmake --build "$dir" --target korvex_timing_probe -j "$(nproc)" >/dev/null
probe="$dir/bench/timing/korvex_timing_probe"

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:97
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X97 ] && break; sleep 0.1; done
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-disk}
export SDL_DISKAUDIOFILE=${SDL_DISKAUDIOFILE:-/dev/null}
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

dense=../shared/corpus/chart-02/maidata.txt
runs=(
  "script --builtin lumenfall"
  "script --builtin lumenfall --load 18"
  "script --builtin lumenfall --load 60"
  "xtest"
  "xtest --load 60"
  "xtest --mouse"
  "xtest --mouse --load 60"
  "pace --seconds 20"
)
[ -f "$dense" ] && runs+=("script --chart $dense --difficulty 4")
for run in "${runs[@]}"; do
  echo "== $run"
  # shellcheck disable=SC2086
  "$probe" $run 2>&1 | grep -v '^CRITICAL:' || true
done
