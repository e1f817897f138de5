#!/usr/bin/env bash
# Installs what Vorella needs to build, run and test on Debian (12 or later).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libfluidsynth-dev fluid-soundfont-gm timgm6mb-soundfont libebur128-dev liburing-dev
  fluidsynth  # the export speed is measured against fluidsynth -F
  librtmidi-dev libjack-jackd2-dev jackd2  # MIDI out to a port; tested against a dummy JACK server
  musescore3
  libcli11-dev googletest libgtest-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format
  python3 python3-mido midicsv mma
  xvfb xauth fonts-dejavu-core hyperfine
  desktop-file-utils appstream man-db
  locales
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
