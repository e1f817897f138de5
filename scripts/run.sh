#!/usr/bin/env bash
# Installs what is missing, builds Vorella and opens its window. The songs are
# written into the folder you start it from.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/install-dependencies.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORELLA_BUILD_TESTS=OFF
cmake --build "$here/build"
exec "$here/build/app/vorella" "$@"
