#!/usr/bin/env bash
# The layer check passes on the tree as it is and fails on a planted upward
# include, on Qt included below the window and on a random source made by a front.
set -euo pipefail
source_root="$1"
check="$source_root/scripts/check-layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$check" "$source_root" >/dev/null || { echo "the tree itself has an upward include"; "$check" "$source_root"; exit 1; }

for layer in base plan midi harmony melody song view cli; do cp -r "$source_root/$layer" "$work/$layer"; done
planted=(
  "harmony/ChordLayout.cpp:#include \"song/CreateSong.h\""
  "plan/BlockPlan.h:#include \"melody/ScaleTable.h\""
  "midi/MidiFile.cpp:#include \"plan/SectionKind.h\""
  "base/ByteFile.cpp:#include \"midi/MidiFile.h\""
  "view/SongSketch.cpp:#include \"app/MainWindow.h\""
  "view/TapTempo.h:#include <QString>"
  "cli/CliRun.cpp:static vorella::MersenneSource planted(1);"
)
for entry in "${planted[@]}"; do
  file="${entry%%:*}"
  line="${entry#*:}"
  cp "$source_root/$file" "$work/$file"
  printf '%s\n' "$line" >>"$work/$file"
  if output="$("$check" "$work")"; then
    echo "not caught: $line in $file"
    exit 1
  fi
  grep -q "^$file:" <<<"$output" || { echo "the message does not name $file: $output"; exit 1; }
  cp "$source_root/$file" "$work/$file"
done
echo "every planted upward include was caught"
