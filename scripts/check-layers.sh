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
for layer in "${!allowed[@]}"; do
  [ -d "$root/$layer" ] || continue
  case "$layer" in app | tools) continue ;; esac
  while IFS= read -r line; do
    file="${line%%:*}"
    rest="${line#*:}"
    echo "${file#"$root"/}:${rest%%:*}: $layer/ includes Qt, which only app/ may"
    status=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+<Q' "$root/$layer" --include='*.h' --include='*.cpp' || true)
done
# Every song's random source is made in session/ (and inside the pipeline
# for the parts an edit draws again), never by a front: the seed enters once.
for layer in app cli view; do
  [ -d "$root/$layer" ] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    rest="${line#*:}"
    echo "${file#"$root"/}:${rest%%:*}: $layer/ makes a random source, which only session/ may"
    status=1
  done < <(grep -rnE '\bMersenneSource\b' "$root/$layer" --include='*.h' --include='*.cpp' || true)
done
if [ "$status" -eq 0 ]; then echo "layers: no include points upward"; fi
exit "$status"
