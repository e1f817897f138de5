"""Several vorella-cli runs in one folder at once, and runs killed at random moments.

    /usr/bin/python3 tests/stress/stress.py VORELLA_CLI [--rounds 200] [--kills 200] [--seed 1]

Concurrency: each round starts four runs with different seeds in one folder at
the same time; every run must succeed (a second run waits for the folder's
lock), and the out.mid left behind must be exactly the song of one of the
four seeds, readable by mido, with its three instrument tracks ending together.

Kills: a long song is started over a complete earlier one and killed with
SIGKILL after a random delay; afterwards every file of the folder must be
either its old self or what the run would have written. A file's new version
is written unnamed and gets a temporary name only for the moment between
linking it into the folder and renaming it over the old one: a kill in that
moment (microseconds, more on a machine too busy to schedule the program)
leaves that complete temporary, which must hold exactly the new file and is
removed by the next run; it is counted apart. Any other temporary fails. The
delays are drawn from a fixed seed, so a failure replays.
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import mido

BLOCK_TICKS = 7680
LONG_SONG = sum((["--row", "Chorus:38"] for _ in range(26)), [])


def run(cli, folder, *args, **kwargs):
    return subprocess.Popen([cli, "--dir", folder, "--quiet", *args],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, **kwargs)


def files_of(folder):
    """Every file of the folder with its bytes (the lock file is a fixture, not a song file)."""
    result = {}
    for name in sorted(os.listdir(folder)):
        if name == ".vorella.lock":
            continue
        with open(os.path.join(folder, name), "rb") as handle:
            result[name] = handle.read()
    return result


def check_song(path):
    song = mido.MidiFile(path)
    if len(song.tracks) != 4:
        return f"{len(song.tracks)} tracks"
    ends = set()
    for track in song.tracks[1:]:
        ends.add(sum(message.time for message in track))
    if len(ends) != 1:
        return f"tracks end at {sorted(ends)}"
    return ""


def song_of(cli, seed, work, args=()):
    """The out.mid the seed makes in a fresh folder."""
    folder = os.path.join(work, f"reference-{seed}")
    if not os.path.isdir(folder):
        os.mkdir(folder)
        result = run(cli, folder, "--seed", str(seed), *args)
        result.wait()
        assert result.returncode == 0, result.stderr.read()
    with open(os.path.join(folder, "out.mid"), "rb") as handle:
        return handle.read()


def concurrency(cli, rounds, seed, work):
    folder = os.path.join(work, "shared")
    os.mkdir(folder)
    failures = 0
    for round_number in range(rounds):
        seeds = [seed * 100000 + round_number * 4 + i for i in range(4)]
        runs = [run(cli, folder, "--seed", str(s)) for s in seeds]
        codes = [r.wait() for r in runs]
        problems = []
        for code, process in zip(codes, runs):
            if code != 0:
                problems.append(f"exit {code}: {process.stderr.read().decode(errors='replace').strip()}")
        left = files_of(folder)
        if any(name.startswith(".vorella-") for name in left):
            problems.append("temporary files left: " + ", ".join(n for n in left if n.startswith(".vorella-")))
        fault = check_song(os.path.join(folder, "out.mid"))
        if fault:
            problems.append("out.mid: " + fault)
        if left.get("out.mid") not in [song_of(cli, s, work) for s in seeds]:
            problems.append("out.mid is the song of none of the four seeds")
        if problems:
            failures += 1
            print(f"round {round_number} (seeds {seeds}): " + "; ".join(problems))
    print(f"concurrency: {rounds - failures} of {rounds} rounds of 4 runs left a valid out.mid of one of their seeds")
    return failures


def kills(cli, count, seed, work):
    chance = random.Random(seed)
    folder = os.path.join(work, "killed")
    os.mkdir(folder)
    first = run(cli, folder, "--seed", "1")
    first.wait()
    # How long a whole long run takes here, to spread the kills over it.
    os.mkdir(os.path.join(work, "timing"))
    started = time.monotonic()
    run(cli, os.path.join(work, "timing"), "--seed", "2", *LONG_SONG).wait()
    span = time.monotonic() - started
    failures = 0
    killed_mid_run = 0
    pending = 0
    for number in range(count):
        song_seed = 1000 + number
        keep = ["--keep-chords", "verse,chorus", "--keep-melody", "chorus"] if number % 2 else []
        before = files_of(folder)
        # What this run writes when it is left alone: the same run in a copy of the folder.
        copy = os.path.join(work, f"copy-{number}")
        shutil.copytree(folder, copy)
        whole = run(cli, copy, "--seed", str(song_seed), *LONG_SONG, *keep)
        whole.wait()
        after = files_of(copy)
        shutil.rmtree(copy)

        process = run(cli, folder, "--seed", str(song_seed), *LONG_SONG, *keep)
        time.sleep(chance.uniform(0, span))
        process.send_signal(signal.SIGKILL)
        code = process.wait()
        killed_mid_run += code == -signal.SIGKILL
        now = files_of(folder)
        problems = []
        for name, content in now.items():
            if name.startswith(".vorella-"):
                target = name[len(".vorella-"):].rsplit("-", 2)[0]
                if content == after.get(target) and name not in before:
                    pending += 1
                else:
                    problems.append(f"temporary file {name} left")
            elif content != before.get(name) and content != after.get(name):
                problems.append(f"{name} is neither the old nor the new file ({len(content)} bytes)")
        for name in before:
            if name not in now and not name.startswith(".vorella-"):
                problems.append(f"{name} vanished")
        if "out.mid" in now:
            fault = check_song(os.path.join(folder, "out.mid"))
            if fault:
                problems.append("out.mid: " + fault)
        if problems:
            failures += 1
            print(f"kill {number} (seed {song_seed}): " + "; ".join(problems))
    # The next run removes what a kill left.
    final = run(cli, folder, "--seed", "3")
    final.wait()
    if any(name.startswith(".vorella-") for name in files_of(folder)):
        failures += 1
        print("a temporary file outlived the next run")
    print(f"kills: {count - failures} of {count} kills ({killed_mid_run} in mid-run) left every file old or new; "
          f"{pending} left a complete temporary between link and rename, removed by the next run; no other debris")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--rounds", type=int, default=200)
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        failures = concurrency(options.cli, options.rounds, options.seed, work)
        failures += kills(options.cli, options.kills, options.seed, work)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
