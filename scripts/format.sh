#!/usr/bin/env bash
# Lays out every C++ file of the tree by .clang-format (clang-format 14).
#   scripts/format.sh            rewrites the files in place
#   scripts/format.sh --check    changes nothing; lists the files it would
#                                change with their count of changed lines and
#                                exits 1 when there is any
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
formatter="${CLANG_FORMAT:-clang-format}"
if ! command -v "$formatter" > /dev/null; then
  echo "format.sh: $formatter is missing; install it with: apt-get install clang-format" >&2
  exit 1
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  total=0
  for file in "${files[@]}"; do
    changed="$("$formatter" --style=file "$file" | diff -U0 "$file" - | grep -c '^-[^-]' || true)"
    if [ "$changed" -gt 0 ]; then
      echo "$file: $changed lines"
      total=$((total + changed))
    fi
  done
  echo "format.sh: $total lines would change in ${#files[@]} files"
  [ "$total" -eq 0 ]
else
  "$formatter" --style=file -i "${files[@]}"
fi
