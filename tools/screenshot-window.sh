#!/usr/bin/env bash
# Takes a screenshot of the vorella window after one "Create My New Song",
# under a virtual X display.
#
#   tools/screenshot-window.sh [path/to/vorella] [out.png]
#
# The program runs in a temporary working folder (it writes out.mid there)
# with a fixed seed. Besides out.png it saves the window with the report
# scrolled to its chord layout as out-chords.png, and the Melodic Adjustment
# Console as out-console.png. Needs xvfb, xauth and fonts-dejavu-core. A sanitizer
# build reports the system libraries' (D-Bus) leaks at exit; leak checks are off.
set -euo pipefail

program="${1:-build/app/vorella}"
output="${2:-vorella-window.png}"

for tool in xvfb-run xauth; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshot-window.sh: $tool is missing; install it with: apt-get install xvfb xauth fonts-dejavu-core" >&2
    exit 1
  fi
done
if [[ ! -x "$program" ]]; then
  echo "screenshot-window.sh: no program at $program; build it first or pass its path" >&2
  exit 1
fi

program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
case "$output" in
  /*) ;;
  *) output="$PWD/$output" ;;
esac

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(
  cd "$work"
  VORELLA_SEED="${VORELLA_SEED:-20240601}" \
  VORELLA_SCREENSHOT="$output" \
  QT_QPA_PLATFORM=xcb \
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
    timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" "$program"
)

if [[ ! -s "$output" ]]; then
  echo "screenshot-window.sh: no screenshot was written to $output" >&2
  exit 1
fi
echo "$output"
echo "${output%.png}-chords.png"
echo "${output%.png}-console.png"
