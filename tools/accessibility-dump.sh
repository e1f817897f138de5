#!/usr/bin/env bash
# Counts the focusable objects of the vorella window that a screen reader
# finds without a name: vorella runs under a virtual X display (1366 x 768)
# and a session bus of its own with the AT-SPI bus, in a scratch working
# folder with fresh settings, and tools/accessibility-dump.py walks its tree.
#
#   tools/accessibility-dump.sh [path/to/vorella]
#
# Needs xvfb, dbus, at-spi2-core and python3-pyatspi.
set -euo pipefail

program="$(realpath "${1:-build/app/vorella}")"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" >/dev/null; then
    echo "accessibility-dump: $tool is missing: sudo apt-get install xvfb dbus at-spi2-core python3-pyatspi" >&2
    exit 2
  fi
done

if [[ "${VORELLA_DUMP_INSIDE:-}" != 1 ]]; then
  exec env VORELLA_DUMP_INSIDE=1 dbus-run-session -- "$0" "$program"
fi

scratch="$(mktemp -d)"
display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1366x768x24 >/dev/null 2>&1 &
xserver=$!
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
trap 'kill "${window:-}" "$bus" "$xserver" 2>/dev/null || true; rm -rf "$scratch"' EXIT
sleep 1
mkdir -p "$scratch/work"
(cd "$scratch/work" &&
  exec env DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
    VORELLA_AUDIO_DRIVER=file VORELLA_AUDIO_FILE=/dev/null "$program" >/dev/null 2>&1) &
window=$!
/usr/bin/python3 "$here/accessibility-dump.py"
