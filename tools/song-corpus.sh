#!/usr/bin/env bash
# Makes a fixed table of songs with vorella-cli and prints one line per file a
# run leaves behind: "case step file sha256". Every step of a case runs in the
# same fresh folder, so keep files carry from one step to the next.
#
# A change that must not move the song's own files compares this listing with
# tests/corpus/songs.sha256 (the test "corpus" does that):
#   tools/song-corpus.sh build/cli/vorella-cli > /tmp/now.sha256
#   diff tests/corpus/songs.sha256 /tmp/now.sha256
set -euo pipefail

cli="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

many_rows=()
for _ in $(seq 26); do many_rows+=(--row Chorus:38); done

# case name | arguments of one step (steps of a case follow one another)
steps=(
  "default|--seed 1"
  "default|--seed 2"
  "default|--seed 4242"
  "minor|--seed 3 --minor --key A"
  "minor|--seed 31 --minor --key F#/Gb --range soprano"
  "harmonic|--seed 4 --minor --harmonic --key E"
  "harmonic|--seed 41 --minor --harmonic --key C --range bass"
  "soprano|--seed 5 --range soprano"
  "alto|--seed 5 --range alto"
  "tenor|--seed 5 --range tenor"
  "bass|--seed 5 --range bass"
  "keep|--seed 11 --keep-chords verse"
  "keep|--seed 12 --keep-chords verse,chorus --keep-melody chorus"
  "keep|--seed 13 --keep-chords verse,chorus,bridge --keep-melody chorus,verse"
  "keep|--seed 14 --keep-melody intro,verse,prechorus,chorus,bridge,outro"
  "keep-shapes|--seed 15 --row Verse:4 --row Chorus:2 --row Verse:3 --row Chorus:4"
  "keep-shapes|--seed 16 --row Verse:6 --row Chorus:8 --row Verse:2 --keep-chords verse,chorus --keep-melody verse,chorus"
  "empty|--seed 6 --row None:4"
  "empty|--seed 7 --row Verse:0 --row Chorus:-2"
  "moods|--seed 21 --emotions 0,150 --average"
  "moods|--seed 22 --emotions 10,40,140"
  "moods|--seed 23 --emotions suicidal"
  "moods|--seed 24 --emotions euphoria,calm --average"
  "fractions|--seed 25 --row Verse:2.5 --row Chorus:1.2 --row Bridge:0.1"
  "tempo|--seed 26 --tempo 40"
  "tempo|--seed 27 --tempo 320 --key G#/Ab"
  "activity|--seed 28 --activity 25,50,25,50,25,50"
  "activity|--seed 29 --activity 50,50,50,50,50,50 --range soprano"
  "nothing|--seed 30 --emotions @empty@"
  "long|--seed 9 ${many_rows[*]}"
  "songwriter|--seed 51 --composer songwriter"
  "songwriter|--seed 52 --composer songwriter --minor --key A --keep-melody chorus"
  "songwriter|--seed 53 --composer songwriter --minor --harmonic --key E --range soprano --keep-melody chorus"
  "match-mood|--seed 54 --emotions rage --match-mood"
  "match-mood|--seed 55 --emotions calm,joy --match-mood --composer songwriter"
)

previous=""
step=0
for entry in "${steps[@]}"; do
  name="${entry%%|*}"
  read -r -a args <<<"${entry#*|}"
  for i in "${!args[@]}"; do [ "${args[$i]}" = "@empty@" ] && args[$i]=""; done
  if [ "$name" != "$previous" ]; then
    rm -rf "${work:?}/song"
    mkdir "$work/song"
    step=0
    previous="$name"
  fi
  step=$((step + 1))
  status=0
  (cd "$work/song" && "$cli" "${args[@]}" >"$work/report.txt" 2>/dev/null) || status=$?
  echo "$name $step exit $status"
  echo "$name $step report $(sha256sum <"$work/report.txt" | cut -d' ' -f1)"
  for file in $(cd "$work/song" && ls | LC_ALL=C sort); do
    echo "$name $step $file $(sha256sum <"$work/song/$file" | cut -d' ' -f1)"
  done
done
