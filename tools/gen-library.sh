#!/usr/bin/env bash
# Writes a generated song library for timing: <data>/score/PackK/SongN/maidata.txt for N songs,
# 100 songs to a folder, each chart with a header and a short note stream on two difficulties.
# usage: tools/gen-library.sh SONGS DATA_DIR
set -euo pipefail
songs=${1:?songs}
data=${2:?data folder}
mkdir -p "$data/score"
for ((n = 0; n < songs; n++)); do echo "$data/score/Pack$((n / 100))/Song$n"; done | xargs mkdir -p
for ((n = 0; n < songs; n++)); do
    printf '&title=Song %d\n&title_ruby=s%06d\n&artist=Artist %d\n&wholebpm=150\n&des_1=Maker %d\n&lv_1=%d\n&lv_4=%d+\n&track=track.mp3\n&inote_1=1,2,3,4,E\n&inote_4=(150){4}1,2,3,4,5,6,7,8,E\n' \
        "$n" "$(( (n * 7919) % 1000000 ))" "$((n % 37))" "$((n % 11))" "$((n % 15 + 1))" "$((n % 14 + 1))" \
        >"$data/score/Pack$((n / 100))/Song$n/maidata.txt"
done
