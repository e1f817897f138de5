#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 30), all at once. Each starts from its seed corpus (tests/fuzz/corpus/NAME)
# and first replays every past finding (tests/fuzz/findings/NAME), which must
# no longer fail. A new finding is written to build-fuzz/findings/NAME and
# fails the run: fix it, then keep it in tests/fuzz/findings/NAME.
#   bash scripts/fuzz.sh 30        # the short run of the test command
#   bash scripts/fuzz.sh 3600      # a long run (about 10^6 executions or more each)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
build="${VORELLA_FUZZ_BUILD:-$here/build-fuzz}"
CXX=clang++-14 cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORELLA_FUZZ=ON \
  -DVORELLA_BUILD_TESTS=OFF -DVORELLA_BUILD_APP=OFF -DVORELLA_BUILD_AUDIO=OFF -DVORELLA_WERROR=ON >/dev/null
targets=(FuzzDrumPattern FuzzChordKeepFile FuzzMelodyKeepFile FuzzCountText FuzzCliOptions FuzzCreateSong FuzzEditSong
         FuzzPlayBytes)
cmake --build "$build" --target "${targets[@]}"

status=0
pids=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  cp -r "$here/tests/fuzz/corpus/$target/." "$corpus/" 2>/dev/null || true
  (
    cd "$build"
    if [ -d "$here/tests/fuzz/findings/$target" ] && [ -n "$(ls -A "$here/tests/fuzz/findings/$target")" ]; then
      "./tests/fuzz/$target" "$here/tests/fuzz/findings/$target"/* >"$build/$target.replay.log" 2>&1 ||
        { echo "$target: a past finding fails again (see $build/$target.replay.log)"; exit 1; }
    fi
    "./tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" >"$build/$target.log" 2>&1 ||
      { echo "$target: FINDING (see $build/$target.log and $findings)"; exit 1; }
    echo "$target: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/$target.log" | grep -o '[0-9]*$') executions in ${seconds} s, no finding"
  ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit "$status"
