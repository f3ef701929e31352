#!/usr/bin/env bash
# Saves a fixed set of headless screenshots (title, plays at several moments, result screens)
# into OUT and prints one SHA-256 per picture, so two builds can be compared picture by picture:
#   tools/screens.sh build/korvex /tmp/a > a.txt; ...; diff a.txt b.txt
set -euo pipefail
bin=$(realpath "$1"); out=$2
mkdir -p "$out"; out=$(realpath "$out")
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
cd "$(dirname "$0")/.."
run() { KORVEX_DATA_DIR="$data" "$bin" "$@" >/dev/null 2>&1 || true; }
run --headless --data-dir "$data" --seconds 0.5 --screenshot "$out/title.png"
for song in lumenfall vesperine; do
  for d in 2 4; do
    run play --builtin $song --difficulty $d --auto --headless --no-audio --data-dir "$data" \
      --screenshot 1:"$out/$song-$d-1.png" --screenshot 12.5:"$out/$song-$d-12.png" \
      --screenshot 30.25:"$out/$song-$d-30.png" --screenshot result:"$out/$song-$d-result.png"
  done
done
# A play with touches that miss everything: misses, damage, the failed result.
printf '0.5 0 down A1\n0.6 0 up A1\n' > "$data/t.txt"
run play --builtin lumenfall --difficulty 3 --headless --no-audio --data-dir "$data" --touches "$data/t.txt" \
  --screenshot 3:"$out/missed-3.png" --screenshot result:"$out/missed-result.png"
# The field at dense moments: every note family, touches, fireworks, the song's picture.
mkdir -p "$data/showcase" && cp tools/showcase/maidata.txt assets/Lumenfall/bg.png "$data/showcase/"
run play --song "$data/showcase" --difficulty 3 --auto --headless --no-audio --data-dir "$data" \
  --screenshot 4.4:"$out/showcase-4.png" --screenshot 6.3:"$out/showcase-6.png" --screenshot 7.7:"$out/showcase-7.png"
if [ -d ../shared/corpus ]; then
  for c in $(ls -d ../shared/corpus/*/ | head -n 3); do
    n=$(basename "$c")
    run play --song "$c" --auto --headless --no-audio --data-dir "$data" \
      --screenshot 20:"$out/corpus-$n-20.png" --screenshot result:"$out/corpus-$n-result.png"
  done
fi
(cd "$out" && sha256sum *.png)
