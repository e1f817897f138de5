#!/usr/bin/env bash
# Lays out every C++ file of the tree by .clang-format (clang-format 14).
#   scripts/format.sh            rewrites the files in place
#   scripts/format.sh --check    changes nothing; lists the files it would
#                                change with their count of changed lines and
#                                exits 1 when there is any
# The files go to one clang-format per core (xargs -P); the listing keeps the
# order of git ls-files whichever finishes first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
formatter="${CLANG_FORMAT:-clang-format}"
if ! command -v "$formatter" > /dev/null; then
  echo "format.sh: $formatter is missing; install it with: apt-get install clang-format" >&2
  exit 1
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
jobs="$(nproc)"
if [ "${1:-}" = "--check" ]; then
  # Prints "INDEX COUNT" for each file (given as INDEX FILE pairs) whose layout
  # would change, COUNT being its lines that would go.
  count_changes() {
    while [ "$#" -ge 2 ]; do
      changed="$("$formatter" --style=file "$2" | diff -U0 "$2" - | grep -c '^-[^-]' || true)"
      if [ "$changed" -gt 0 ]; then
        echo "$1 $changed"
      fi
      shift 2
    done
  }
  export -f count_changes
  export formatter
  total=0
  while read -r index changed; do
    echo "${files[index]}: $changed lines"
    total=$((total + changed))
  done < <(for index in "${!files[@]}"; do printf '%s\0%s\0' "$index" "${files[index]}"; done |
             xargs -0 -n 16 -P "$jobs" bash -c 'count_changes "$@"' count_changes | sort -n)
  echo "format.sh: $total lines would change in ${#files[@]} files"
  [ "$total" -eq 0 ]
else
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$jobs" "$formatter" --style=file -i
fi
