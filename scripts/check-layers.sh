#!/usr/bin/env bash
# Fails when a folder includes a folder above it. Each folder is one layer;
# a layer may include only the layers listed for it (the folders below it).
# Only the window (app/) and tools/ may include Qt's headers.
#   scripts/check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

declare -A allowed=(
  [base]=""
  [plan]="base"
  [midi]="base"
  [audio]="base midi"
  [harmony]="base plan midi"
  [melody]="base plan midi harmony"
  [compose]="base plan midi harmony melody"
  [song]="base plan midi harmony melody compose"
  [band]="base plan midi harmony melody compose song"
  [history]="base plan midi harmony melody compose song band"
  [export]="base plan midi harmony audio song band"
  [session]="base plan midi harmony melody compose song band history audio export"
  [cli]="base plan midi harmony melody compose song band history audio export session"
  [view]="base plan midi harmony melody compose song band history audio export session"
  [app]="base plan midi harmony melody compose song band history audio export session view"
  [tools]="base plan midi harmony melody compose song band history audio export session view app"
)

status=0
for layer in "${!allowed[@]}"; do
  [ -d "$root/$layer" ] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    rest="${line#*:}"
    number="${rest%%:*}"
    target="$(sed -E 's/^[^"]*"([^/"]+)\/.*$/\1/' <<<"${rest#*:}")"
    [ "$target" = "$layer" ] && continue
    [ -n "${allowed[$target]+set}" ] || continue   # not one of ours (a system or Qt header)
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "${file#"$root"/}:$number: $layer/ includes $target/, which is not below it"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+/' "$root/$layer" --include='*.h' --include='*.cpp' || true)
done
# refuse PATTERN WHAT LAYER...: each line of those folders' code matching
# PATTERN is refused with WHAT.
refuse() {
  local pattern="$1" what="$2" layer line file rest
  shift 2
  for layer in "$@"; do
    [ -d "$root/$layer" ] || continue
    while IFS= read -r line; do
      file="${line%%:*}"
      rest="${line#*:}"
      echo "${file#"$root"/}:${rest%%:*}: $layer/ $what"
      status=1
    done < <(grep -rnE "$pattern" "$root/$layer" --include='*.h' --include='*.cpp' || true)
  done
}
# Only the window (and its tools) include Qt.
below_the_window=()
for layer in "${!allowed[@]}"; do
  case "$layer" in app | tools) ;; *) below_the_window+=("$layer") ;; esac
done
refuse '^[[:space:]]*#[[:space:]]*include[[:space:]]+<Q' "includes Qt, which only app/ may" "${below_the_window[@]}"
# Every song's random source is made in session/ (and inside the pipeline
# for the parts an edit draws again), never by a front: the seed enters once.
refuse '\bMersenneSource\b' "makes a random source, which only session/ may" app cli view
if [ "$status" -eq 0 ]; then echo "layers: no include points upward"; fi
exit "$status"
