#!/usr/bin/env bash
# Times how long vorella needs from start to its first painted frame, side by
# side with a bare Qt window, under one virtual X display.
#
#   tools/first-frame.sh [--instructions] [path/to/vorella] [path/to/vorella-bare-window]
#
# Both programs run with VORELLA_QUIT_AFTER_FIRST_FRAME set, so each quits as
# soon as its window has been painted once; hyperfine runs each 20 times after
# 3 warm-up runs and the script prints the ratio of the mean times,
# vorella/bare. Time it with a release build: a sanitizer build measures the
# sanitizers. Needs xvfb, xauth and hyperfine.
#
# With --instructions it counts instead the instructions each program runs
# from its start to its exit after the first frame, under
# `valgrind --tool=callgrind` and the offscreen platform: a figure that other
# work on the machine does not move. Needs valgrind.
set -euo pipefail

instructions=0
if [[ "${1:-}" == "--instructions" ]]; then
  instructions=1
  shift
fi
program="${1:-build/app/vorella}"
bare="${2:-build/bench/window/vorella-bare-window}"

tools=(xvfb-run xauth hyperfine)
if ((instructions)); then tools=(valgrind); fi
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "first-frame.sh: $tool is missing; install it with: apt-get install xvfb xauth hyperfine valgrind" >&2
    exit 1
  fi
done
for binary in "$program" "$bare"; do
  if [[ ! -x "$binary" ]]; then
    echo "first-frame.sh: no program at $binary; build it first or pass its path" >&2
    exit 1
  fi
done

absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
program="$(absolute "$program")"
bare="$(absolute "$bare")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Instructions of one run of $1, counted by callgrind (all of its threads).
count_instructions() {
  (
    cd "$work"
    VORELLA_QUIT_AFTER_FIRST_FRAME=1 \
    QT_QPA_PLATFORM=offscreen \
    VORELLA_SEED="${VORELLA_SEED:-20240601}" \
      valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.%p" "$1" 2>&1 >/dev/null |
      awk '/Collected :/ { total += $NF } END { if (total == 0) exit 1; print total }'
  )
}

if ((instructions)); then
  programCount="$(count_instructions "$program")"
  bareCount="$(count_instructions "$bare")"
  awk -v vorella="$programCount" -v bare="$bareCount" 'BEGIN {
    printf "first frame, instructions: vorella %.1f M, bare %.1f M, vorella/bare %.2f\n", vorella / 1e6, bare / 1e6, vorella / bare
  }'
  exit 0
fi

# What runs inside the virtual display: a check that each program quits by
# itself, then the timing.
cat >"$work/measure.sh" <<'INNER'
set -euo pipefail
program="$1" bare="$2" results="$3"
for binary in "$program" "$bare"; do
  if ! timeout 60 "$binary" >/dev/null 2>&1; then
    echo "first-frame.sh: $binary did not quit with status 0 after its first frame" >&2
    exit 1
  fi
done
hyperfine -N --warmup 3 --runs 20 --export-csv "$results" \
  -n vorella "$program" -n bare "$bare"
INNER

(
  # vorella writes nothing before "Create My New Song", but it works in the
  # folder it starts from; give it an empty one.
  cd "$work"
  VORELLA_QUIT_AFTER_FIRST_FRAME=1 \
  QT_QPA_PLATFORM=xcb \
  VORELLA_SEED="${VORELLA_SEED:-20240601}" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/measure.sh" "$program" "$bare" "$work/results.csv"
)

# results.csv: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, '
  $1 == "vorella" { vorella = $2; vorellaMedian = $4 }
  $1 == "bare" { bare = $2; bareMedian = $4 }
  END {
    if (vorella == "" || bare == "" || bare + 0 == 0) { print "first-frame.sh: no timings" > "/dev/stderr"; exit 1 }
    printf "first frame, mean:   vorella %.1f ms, bare %.1f ms, vorella/bare %.2f\n", vorella * 1000, bare * 1000, vorella / bare
    printf "first frame, median: vorella %.1f ms, bare %.1f ms, vorella/bare %.2f\n", vorellaMedian * 1000, bareMedian * 1000, vorellaMedian / bareMedian
  }' "$work/results.csv"
