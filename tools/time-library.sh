#!/usr/bin/env bash
# Times `korvex library list` over generated libraries: "cold" is the first listing (no record
# files yet), "warm" the next one. usage: tools/time-library.sh KORVEX SONGS... (libraries are
# written under ${TMPDIR:-/tmp}/korvex-timelib-N by tools/gen-library.sh when missing)
set -euo pipefail
korvex=${1:?korvex binary}
shift
here=$(cd "$(dirname "$0")" && pwd)
for n in "$@"; do
    data="${TMPDIR:-/tmp}/korvex-timelib-$n"
    [ -d "$data/score" ] || "$here/gen-library.sh" "$n" "$data"
    rm -rf "$data/save" "$data/cache"
    for run in cold warm; do
        s=$(date +%s.%N)
        "$korvex" library list --data-dir "$data" >/dev/null
        e=$(date +%s.%N)
        printf '%6d songs %s: %.2f s\n' "$n" "$run" "$(echo "$e - $s" | bc)"
    done
done
