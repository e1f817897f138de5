#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop gets:
# both programs, the drum patterns, the manual pages, and with the window its
# desktop entry (desktop-file-validate), metainfo (appstreamcli validate) and
# icons; then runs the installed programs from a folder of their own.
#   check_install.sh BUILD_DIR WITH_WINDOW(0|1) [SOURCE_PATTERNS_DIR]
set -euo pipefail
build="$1"
window="${2:-1}"
source_patterns="${3:-}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install.tree: $*" >&2; exit 1; }

# The licence: the GPL's own text at the top of the tree, and the metainfo
# (checked once installed, below) naming it.
source_tree="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
[ -f "$source_tree/LICENSE" ] || fail "no LICENSE in $source_tree"
[ "$(head -2 "$source_tree/LICENSE" | tr -s ' ' | sed 's/^ //')" = "GNU GENERAL PUBLIC LICENSE
Version 3, 29 June 2007" ] || fail "LICENSE does not start with the heading of the GNU GPL version 3"

cmake --install "$build" --prefix "$prefix/usr" > "$prefix/install.log" || { cat "$prefix/install.log"; fail "cmake --install failed"; }
usr="$prefix/usr"
id=io.github.vorella.Vorella

[ -x "$usr/bin/vorella-cli" ] || fail "no bin/vorella-cli"
count=$(find "$usr/share/vorella/patterns" -name 'drum*.mid' | wc -l)
[ "$count" -gt 6 ] || fail "only $count drum patterns in share/vorella/patterns"
styles=$(find "$usr/share/vorella/styles" -name '*.style' | wc -l)
[ "$styles" -ge 10 ] || fail "only $styles band styles in share/vorella/styles"
man_page() {
  [ -f "$1" ] || fail "no manual page $1"
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "manual page $1: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$1" 2>/dev/null | grep -q "SYNOPSIS" || fail "manual page $1 shows no SYNOPSIS"
}
man_page "$usr/share/man/man1/vorella-cli.1"

# The installed vorella-cli finds its patterns and writes its song from any folder.
mkdir "$prefix/elsewhere"
(cd "$prefix/elsewhere" && "$usr/bin/vorella-cli" --quiet --seed 1 --dir songs) || fail "installed vorella-cli failed"
[ -s "$prefix/elsewhere/songs/out.mid" ] || fail "installed vorella-cli wrote no out.mid"

# ... and they are the installed ones: with the source tree's patterns folder
# (which a build that is not installed falls back to) hidden under an empty
# one in a mount namespace of its own, it still makes the same song.
if [ -n "$source_patterns" ]; then
  hide=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || hide+=(--map-root-user)
  if "${hide[@]}" true 2>/dev/null; then
    "${hide[@]}" bash -c 'mount -t tmpfs -o size=64k,mode=0555 vorella-hidden "$1" && [ -z "$(ls -A "$1")" ] &&
                          cd "$2" && "$3" --quiet --seed 1 --dir hidden-source' \
      hide "$source_patterns" "$prefix/elsewhere" "$usr/bin/vorella-cli" ||
      fail "installed vorella-cli failed with the source tree's patterns hidden: it does not use its installed ones"
    cmp -s "$prefix/elsewhere/songs/out.mid" "$prefix/elsewhere/hidden-source/out.mid" ||
      fail "installed vorella-cli made another song with the source tree's patterns hidden"
  else
    echo "install.tree: no mount namespace here; the installed patterns are not told apart from the source tree's"
  fi
fi
"$usr/bin/vorella-cli" --version | grep -q "^vorella-cli " || fail "vorella-cli --version"
[ "$("$usr/bin/vorella-cli" --list-genres | wc -l)" -ge 10 ] || fail "the installed vorella-cli lists too few styles"

if [ "$window" = "1" ]; then
  [ -x "$usr/bin/vorella" ] || fail "no bin/vorella"
  desktop="$usr/share/applications/$id.desktop"
  [ -f "$desktop" ] || fail "no desktop entry"
  desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
  grep -q "^Icon=$id$" "$desktop" || fail "the desktop entry names another icon"
  # "Open With" in a file manager hands over one MIDI file.
  grep -q "^MimeType=audio/midi;audio/x-midi;$" "$desktop" || fail "the desktop entry takes no MIDI files"
  grep -q "^Exec=vorella .*%f$" "$desktop" || fail "the desktop entry's Exec takes no file (%f)"
  metainfo="$usr/share/metainfo/$id.metainfo.xml"
  [ -f "$metainfo" ] || fail "no metainfo"
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused $metainfo"
  grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" ||
    fail "the metainfo does not name the licence GPL-3.0-or-later"
  [ -f "$usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
  for size in 16 24 32 48 64 128 256 512; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    head -c 24 "$png" | od -An -tu1 | tr -s ' ' | grep -q "^ 137 80 78 71" || fail "$png is no PNG"
  done
  man_page "$usr/share/man/man1/vorella.1"
  # The screenshot tour is a tool of the source tree, not part of the window.
  [ ! -e "$usr/bin/vorella-screenshot-tour" ] || fail "the screenshot tour was installed"
  ! grep -q "VORELLA_SCREENSHOT" "$usr/bin/vorella" || fail "the installed vorella carries the screenshot tour"
  "$usr/bin/vorella" --version | grep -q "^vorella " || fail "vorella --version"
  "$usr/bin/vorella" --help | grep -q "^Usage: vorella" || fail "vorella --help"
  # The installed window starts from another folder and draws its first frame.
  (cd "$prefix/elsewhere" && HOME="$prefix/home" XDG_DATA_HOME="$prefix/home/data" \
     XDG_CONFIG_HOME="$prefix/home/config" QT_QPA_PLATFORM=offscreen VORELLA_QUIT_AFTER_FIRST_FRAME=1 \
     ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" timeout 60 "$usr/bin/vorella" --dir window-songs) ||
    fail "the installed window did not start"
  [ -d "$prefix/elsewhere/window-songs" ] || fail "vorella --dir made no working folder"
fi
echo "install.tree: the installed tree is complete"
