#!/usr/bin/env bash
# Takes screenshots of the vorella window after two "Create My New Song",
# under a virtual X display.
#
#   tools/screenshot-window.sh [path/to/vorella-screenshot-tour] [out.png]
#
# The tour program is the window with a scripted tour (tools/ScreenshotTour);
# given the window itself (build/app/vorella), the tour of the same build
# (build/tools/vorella-screenshot-tour) runs instead.
#
# The program runs in a temporary working folder (it writes out.mid there)
# and a temporary home (its song history and settings) with a fixed seed,
# playing into /dev/null. Besides out.png (the song view and the history) it
# saves out-report.png, out-chords.png (the report at its chord layout), out-playhead.png
# (playing from the middle), out-zoomed.png, out-history.png (the older song
# chosen in the history), out-sound.png and out-console.png. Needs xvfb,
# xauth and fonts-dejavu-core. A sanitizer build reports the system
# libraries' (D-Bus) leaks at exit; leak checks are off. VORELLA_SCREEN and
# VORELLA_SCREENSHOT_SIZE (WIDTHxHEIGHT) set the screen's and the window's size;
# VORELLA_SCREENSHOT_BAND=1 makes the songs with the band on.
set -euo pipefail

program="${1:-build/tools/vorella-screenshot-tour}"
output="${2:-vorella-window.png}"
if [[ "$(basename "$program")" == vorella ]]; then
  program="$(dirname "$program")/../tools/vorella-screenshot-tour"
fi

for tool in xvfb-run xauth; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshot-window.sh: $tool is missing; install it with: apt-get install xvfb xauth fonts-dejavu-core" >&2
    exit 1
  fi
done
if [[ ! -x "$program" ]]; then
  echo "screenshot-window.sh: no program at $program; build it first (cmake --build build --target vorella-screenshot-tour) or pass its path" >&2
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
  mkdir -p "$work/song" "$work/home"
  cd "$work/song"
  HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  VORELLA_AUDIO_DRIVER="${VORELLA_AUDIO_DRIVER:-file}" VORELLA_AUDIO_FILE="${VORELLA_AUDIO_FILE:-/dev/null}" \
  VORELLA_SEED="${VORELLA_SEED:-20240601}" \
  VORELLA_SCREENSHOT="$output" VORELLA_SCREENSHOT_SIZE="${VORELLA_SCREENSHOT_SIZE:-}" \
  QT_QPA_PLATFORM=xcb \
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
    timeout 180 xvfb-run -a -s "-screen 0 ${VORELLA_SCREEN:-1280x1024}x24" "$program"
)

if [[ ! -s "$output" ]]; then
  echo "screenshot-window.sh: no screenshot was written to $output" >&2
  exit 1
fi
echo "$output"
for picture in report chords playhead zoomed history sound console; do
  echo "${output%.png}-$picture.png"
done
