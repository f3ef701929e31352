#!/usr/bin/env bash
# The window soak: PLAYS plays (default 100) with screen changes between them, in the sanitizer
# build on a virtual display, memory sampled at song select after each play.
#   tools/soak-screens.sh [PLAYS=100] [BUILD_DIR=build-asan]
# Prints the table (play, seconds, resident MB, live heap MB, the sanitizer allocator's whole heap
# MB with its quarantine, game objects; play 0 is the first visit of song select) and a summary: the
# mean of plays 11-20 against the mean of the last ten, and the largest value after play 10. The
# first plays warm the caches and the sanitizer's quarantine of freed memory, so they are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
plays=${1:-100}
dir=${2:-build-asan}

if [ ! -f "$dir/CMakeCache.txt" ]; then
  bash tools/build.sh "$dir" -DKORVEX_SANITIZE=ON -DKORVEX_BENCH=OFF
fi
cmake --build "$dir" --target korvex_soak_screens -j "$(nproc)" >/dev/null

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:96
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X96 ] && break; sleep 0.1; done
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-disk}
export SDL_DISKAUDIOFILE=${SDL_DISKAUDIOFILE:-/dev/null}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# Leaks are the sanitizer test run's business (fontconfig and the X11 driver keep some until exit).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

table=$(mktemp)
status=0
"$dir/bench/soak/korvex_soak_screens" "$plays" 2> >(grep -v 'disk i/o audio driver\|Writing to file' >&2) |
  tee "$table" || status=$?
awk -v plays="$plays" '
  $1 ~ /^[0-9]+$/ {
    n = $1; rss[n] = $3; heap[n] = $4; obj[n] = $6; last = n
  }
  END {
    if (last < 20) { print "soak: fewer than 20 plays, no summary"; exit }
    for (i = 11; i <= 20; i++) { r0 += rss[i]; h0 += heap[i]; o0 += obj[i] }
    for (i = last - 9; i <= last; i++) { r1 += rss[i]; h1 += heap[i]; o1 += obj[i] }
    for (i = 11; i <= last; i++) { if (rss[i] > rmax) rmax = rss[i]; if (heap[i] > hmax) hmax = heap[i] }
    printf "plays %d of %d\n", last, plays
    if (0 in rss)
      printf "warm-up:      first visit of song select %.1f MB resident (live heap %.1f), after play 10 %.1f (%.1f)\n",
             rss[0], heap[0], rss[10], heap[10]
    printf "resident MB:  plays 11-20 %.1f, plays %d-%d %.1f (%+.1f), largest after play 10 %.1f\n",
           r0 / 10, last - 9, last, r1 / 10, (r1 - r0) / 10, rmax
    if (h0 >= 0)
      printf "live heap MB: plays 11-20 %.1f, plays %d-%d %.1f (%+.1f), largest after play 10 %.1f\n",
             h0 / 10, last - 9, last, h1 / 10, (h1 - h0) / 10, hmax
    printf "game objects: plays 11-20 %.1f, plays %d-%d %.1f\n", o0 / 10, last - 9, last, o1 / 10
  }' "$table"
rm -f "$table"
exit "$status"
