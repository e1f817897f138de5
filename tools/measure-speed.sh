#!/usr/bin/env bash
# Times whole processes side by side and prints the ratios docs/figures.md reports:
#   tools/measure-speed.sh [RELEASE_BUILD_DIR] [WORK_PARENT]
# RELEASE_BUILD_DIR defaults to build/ (scripts/run.sh makes it); WORK_PARENT is
# where the working folders go (default /tmp; /dev/shm takes the disk out).
# Needs hyperfine, strace and mma (apt-get install hyperfine strace mma).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath "${1:-$here/build}")"
parent="${2:-/tmp}"
cli="$build/cli/vorella-cli"
floor="$build/bench/vorella-floor"
for tool in hyperfine strace mma; do
  command -v "$tool" >/dev/null || { echo "measure-speed: $tool is missing (apt-get install $tool)"; exit 1; }
done
[ -x "$floor" ] || { echo "measure-speed: build $floor first (cmake --build $build)"; exit 1; }

work="$(mktemp -d "$parent/vorella-speed-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/song" "$work/floor" "$work/long" "$work/mma"
long_rows=()
for _ in $(seq 26); do long_rows+=(--row Chorus:38); done

(cd "$work/song" && "$cli" --seed 1 --quiet 2>/dev/null)
cp "$work/song/out.mid" "$work/default.mid"
(cd "$work/floor" && "$floor" "$work/default.mid")
(cd "$work/long" && "$cli" --seed 1 --quiet "${long_rows[@]}" 2>/dev/null)
{ echo "Tempo 120"; echo "Groove 50sRock"; for _ in $(seq 19); do printf 'C\nAm\nF\nG7\n'; done; } >"$work/mma/song76.mma"
(cd "$work/mma" && mma song76.mma >/dev/null 2>&1)
[ -s "$work/mma/song76.mid" ] || { echo "measure-speed: mma wrote no song76.mid"; exit 1; }

mean() { /usr/bin/python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][0]['mean']*1000)" "$1"; }
time_it() {  # name folder command...
  local name="$1" folder="$2"; shift 2
  (cd "$folder" && hyperfine -N --warmup 5 --runs "${RUNS:-100}" --export-json "$work/$name.json" "$*" >/dev/null 2>&1)
  mean "$work/$name.json"
}
song=$(time_it song "$work/song" "$cli --seed 1 --quiet")
floor_ms=$(time_it floor "$work/floor" "$floor $work/default.mid")
long=$(time_it long "$work/long" "$cli --seed 1 --quiet ${long_rows[*]}")
version=$(time_it version "$work/song" "$cli --version")
# MMA writing its song (song76.mid): "mma -n" would stop before the file.
mma_ms=$(RUNS=20 time_it mma "$work/mma" "mma song76.mma")
# The flush phase of the default song: its one io_uring submission against the
# fallback's one fdatasync after another (io_uring_setup refused as a seccomp
# filter would); medians of interleaved runs with a new seed each (so all 16
# files change), as strace times the calls.
mkdir -p "$work/batch" "$work/single"
flushes=$(/usr/bin/python3 - "$cli" "$work" <<'PY'
import os, re, statistics, subprocess, sys
cli, work = sys.argv[1:3]
def phase(refused, seed):
    folder = os.path.join(work, "single" if refused else "batch")
    command = ["strace", "-f", "--seccomp-bpf", "-T", "-e", "trace=io_uring_setup,io_uring_enter,fdatasync"]
    if refused:
        command += ["-e", "inject=io_uring_setup:error=ENOSYS"]
    calls = subprocess.run(command + [cli, "--seed", str(seed), "--quiet", "--dir", folder],
                           capture_output=True, text=True).stderr
    return 1000 * sum(float(m.group(2)) for m in re.finditer(r"(io_uring_enter|fdatasync)\(.*<([\d.]+)>$", calls, re.M))
batch, single = [], []
for seed in range(100, 130):
    batch.append(phase(False, seed))
    single.append(phase(True, seed))
print(f"{statistics.median(batch):.2f} {statistics.median(single):.2f}")
PY
)
openats=$(cd "$work/song" && strace -f -e trace=openat -o "$work/strace.txt" "$cli" --seed 1 --quiet 2>/dev/null && grep 'openat(' "$work/strace.txt" | grep -v -c 'openat(AT_FDCWD, "/' || true)

/usr/bin/python3 - "$song" "$floor_ms" "$long" "$version" "$mma_ms" "$openats" $flushes "$(df -T "$parent" | awk 'NR==2 {print $2}') under $parent" <<'PY'
import sys
song, floor, long_, version, mma, openats, batch, single = map(float, sys.argv[1:9])
print("| measure | figure | target |")
print("| --- | --- | --- |")
print(f"| default song (`vorella-cli --seed 1 --quiet`) | {song:.2f} ms | |")
print(f"| a process that only writes the same out.mid (`vorella-floor`) | {floor:.2f} ms | |")
print(f"| default song / floor | {song / floor:.2f}x | <= 1.5x |")
print(f"| MMA writing its 76-bar song (`mma song76.mma`) | {mma:.1f} ms | |")
print(f"| default song (76 bars) / MMA | {song / mma:.3f}x | <= 0.04x |")
print(f"| 988-block song | {long_:.2f} ms | <= 15 ms |")
print(f"| `vorella-cli --version` | {version:.2f} ms | |")
print(f"| openat calls in the working folder, default song | {int(openats)} | <= 40 |")
print(f"| flush phase of 16 new files: one io_uring submission / one by one | {batch:.2f} / {single:.2f} ms | |")
print()
print("(the working folder: " + sys.argv[9] + ")")
PY
