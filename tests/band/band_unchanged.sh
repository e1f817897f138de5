#!/usr/bin/env bash
# Runs a table of requests twice, with --band (Rock and Blues) and without, and
# fails when any of the song's own files (out.mid, drum.dat, chords.dat, melody.dat, the
# keep files) or the printed report differs, or when out-band.mid is missing.
# Every step of a case runs in the same folder as the case's earlier steps, so
# keep files carry from one song to the next on both sides.
#   tests/band/band_unchanged.sh VORELLA_CLI
set -euo pipefail

cli="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# case name | arguments of one step
steps=(
  "default|--seed 1"
  "default|--seed 2"
  "minor|--seed 3 --minor --key A"
  "harmonic|--seed 4 --minor --harmonic --key E --range bass"
  "soprano|--seed 5 --range soprano"
  "keep|--seed 11 --keep-chords verse"
  "keep|--seed 12 --keep-chords verse,chorus --keep-melody chorus"
  "keep|--seed 13 --keep-melody intro,verse,prechorus,chorus,bridge,outro"
  "moods|--seed 21 --emotions 0,150 --average"
  "moods|--seed 22 --emotions 10,40,140"
  "short|--seed 23 --row Chorus:1"
  "empty|--seed 6 --row None:4"
  "tempo|--seed 27 --tempo 320 --key G#/Ab"
  "songwriter|--seed 7 --composer songwriter --minor --key D"
  "songwriter|--seed 8 --composer songwriter --keep-chords chorus --keep-melody chorus"
)

failures=0
for genre in rock blues; do
  previous=""
  for entry in "${steps[@]}"; do
    name="${entry%%|*}"
    read -r -a args <<<"${entry#*|}"
    if [ "$name" != "$previous" ]; then
      rm -rf "${work:?}/plain" "${work:?}/band"
      mkdir "$work/plain" "$work/band"
      previous="$name"
    fi
    (cd "$work/plain" && "$cli" "${args[@]}" >"$work/plain.txt" 2>/dev/null)
    (cd "$work/band" && "$cli" "${args[@]}" --band --genre "$genre" >"$work/band.txt" 2>/dev/null)
    if ! cmp -s "$work/plain.txt" "$work/band.txt"; then
      echo "$genre $name ${args[*]}: the printed report differs with --band"
      failures=$((failures + 1))
    fi
    if [ ! -s "$work/band/out-band.mid" ]; then
      echo "$genre $name ${args[*]}: no out-band.mid"
      failures=$((failures + 1))
    fi
    if ! diff -r -q -x out-band.mid "$work/plain" "$work/band" >"$work/diff.txt"; then
      echo "$genre $name ${args[*]}: the song's own files differ with --band:"
      cat "$work/diff.txt"
      failures=$((failures + 1))
    fi
  done
done
echo "$(( 2 * ${#steps[@]} - failures )) passed, $failures failed"
[ "$failures" -eq 0 ]
