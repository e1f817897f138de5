#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and warnings as errors, builds Release with
# warnings as errors beside it, runs the fuzzers briefly and then every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORELLA_TEST_BUILD:-$here/build-test}"
bash "$here/scripts/install-dependencies.sh"
bash "$here/scripts/check-layers.sh" "$here"
# Every C++ file stays laid out by .clang-format (scripts/format.sh rewrites them).
bash "$here/scripts/format.sh" --check > /dev/null || {
  bash "$here/scripts/format.sh" --check | tail -5 >&2
  echo "test.sh: run scripts/format.sh and commit the result" >&2
  exit 1
}
# The two builds are the presets of CMakePresets.json ("test" and "release"),
# each in the folder VORELLA_TEST_BUILD / VORELLA_RELEASE_BUILD names.
cmake -S "$here" --preset test -B "$build"
cmake --build "$build"
# The optimized build (what scripts/run.sh makes) must be clean under -Werror too.
release="${VORELLA_RELEASE_BUILD:-$here/build-release}"
cmake -S "$here" --preset release -B "$release"
cmake --build "$release"
# The optimized program writes the same bytes: the song corpus, in seconds.
ctest --test-dir "$release" --output-on-failure -R '^corpus\.'
# The fuzzers for about 30 seconds each (scripts/fuzz.sh 3600 for a long run).
bash "$here/scripts/fuzz.sh" "${VORELLA_FUZZ_SECONDS:-30}"
export QT_QPA_PLATFORM=offscreen
# Every test carries a label (unit, script or audio): one without would be
# left out of every labelled run (docs/development-tests.md).
unlabelled="$(ctest --test-dir "$build" -N -LE '^(unit|script|audio)$' | grep -c '^ *Test *#' || true)"
if [ "$unlabelled" -ne 0 ]; then
  ctest --test-dir "$build" -N -LE '^(unit|script|audio)$' | grep '^ *Test *#' | head -5 >&2
  echo "test.sh: $unlabelled tests have no label; give their CMakeLists a LABELS property" >&2
  exit 1
fi
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
