"""Several vorella-cli runs in one folder at once, and runs killed at random moments.

    /usr/bin/python3 tests/stress/stress.py VORELLA_CLI VORELLA_RECOVER_FOLDER [--rounds 200] [--kills 200] [--seed 1] [--rows 26]

Concurrency: each round starts four runs with different seeds in one folder at
the same time; every run must succeed (a second run waits for the folder's
lock), and the out.mid left behind must be exactly the song of one of the
four seeds, readable by mido, with its three instrument tracks ending together.

Kills: a long song or band run is started over a complete earlier set and
killed with SIGKILL after a random delay, every other one with its renames
slowed down (VORELLA_TEST_RENAME_PAUSE_MS) so that many kills land among them.
Then the folder is recovered as the next run does first (vorella-recover-folder:
under the lock, a set with its commit record is finished, one without is
undone), and the folder must hold exactly the whole old set or the whole set
the run writes when it is left alone, and nothing else of ours. At the end a
real next run must leave no temporary behind. The delays are drawn from a
fixed seed, so a failure replays.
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
LONG_SONG = sum((["--row", "Chorus:38"] for _ in range(26)), [])  # 988 blocks; --rows shortens it
RENAME_PAUSE_MS = 20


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


def kills(cli, recover, count, seed, work):
    chance = random.Random(seed)
    folder = os.path.join(work, "killed")
    os.mkdir(folder)
    first = run(cli, folder, "--seed", "1", "--band")
    first.wait()
    # How long a whole long run takes here, to spread the kills over it.
    os.mkdir(os.path.join(work, "timing"))
    started = time.monotonic()
    run(cli, os.path.join(work, "timing"), "--seed", "2", *LONG_SONG).wait()
    span = time.monotonic() - started
    failures = 0
    killed = 0
    states = {"old": 0, "new": 0}
    recorded = temporaries = 0  # kills that left a commit record (among the renames), or temporaries
    for number in range(count):
        song_seed = 1000 + number
        args = [*LONG_SONG]
        if number % 2:
            args += ["--keep-chords", "verse,chorus", "--keep-melody", "chorus"]
        if number % 3 != 1:
            args += ["--band"]
        env = dict(os.environ)
        # Every other kill with the renames slowed down, so that many land among them.
        widened = number % 2 == 0
        if widened:
            env["VORELLA_TEST_RENAME_PAUSE_MS"] = str(RENAME_PAUSE_MS)
        before = files_of(folder)
        # What this run writes when it is left alone: the same run in a copy of the folder.
        copy = os.path.join(work, f"copy-{number}")
        shutil.copytree(folder, copy)
        run(cli, copy, "--seed", str(song_seed), *args).wait()
        after = files_of(copy)
        shutil.rmtree(copy)

        process = run(cli, folder, "--seed", str(song_seed), *args, env=env)
        time.sleep(chance.uniform(0, span + (RENAME_PAUSE_MS * 20 / 1000 if widened else 0)))
        process.send_signal(signal.SIGKILL)
        killed += process.wait() == -signal.SIGKILL
        left = os.listdir(folder)
        recorded += ".vorella-commit" in left
        temporaries += any(name.startswith(".vorella-") and name.endswith(".tmp") for name in left)
        # What the next run finds once it has started: it first finishes or undoes the killed set.
        assert subprocess.run([recover, folder]).returncode == 0
        now = files_of(folder)
        problems = []
        debris = [name for name in now if name.startswith(".vorella")]
        if debris:
            problems.append("left behind: " + ", ".join(debris))
        if now == before:
            states["old"] += 1
        elif now == after:
            states["new"] += 1
        else:
            half = [name for name in now if now[name] not in (before.get(name), after.get(name))]
            mixed = [name for name in now if name not in half and now[name] != before.get(name)]
            problems.append(f"a mixed set: new {sorted(mixed)}, neither old nor new {sorted(half)}")
        if "out.mid" in now:
            fault = check_song(os.path.join(folder, "out.mid"))
            if fault:
                problems.append("out.mid: " + fault)
        if problems:
            failures += 1
            print(f"kill {number} (seed {song_seed}): " + "; ".join(problems))
    # A killed run's leftovers are gone once the next real run has started.
    process = run(cli, folder, "--seed", "5", *LONG_SONG, env={**os.environ, "VORELLA_TEST_RENAME_PAUSE_MS": "50"})
    time.sleep(span + 0.4)
    process.send_signal(signal.SIGKILL)
    process.wait()
    final = run(cli, folder, "--seed", "3")
    final.wait()
    if final.returncode != 0 or any(name.startswith(".vorella-") for name in files_of(folder)):
        failures += 1
        print("the next run left a killed run's files behind")
    print(f"kills: {count - failures} of {count} kills ({killed} in mid-run) of song and band runs left the whole "
          f"old set ({states['old']}) or the whole new set ({states['new']}) once the next run started; "
          f"{temporaries} left temporaries and {recorded} a commit record (the next run finished those sets); "
          f"no mixed set, no half-written file, no debris")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("recover", help="vorella-recover-folder: what a run does first in its folder")
    parser.add_argument("--rounds", type=int, default=200)
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--rows", type=int, default=26, help="rows of 38 blocks in the killed runs' songs")
    options = parser.parse_args()
    global LONG_SONG
    LONG_SONG = LONG_SONG[:2 * options.rows]
    with tempfile.TemporaryDirectory() as work:
        failures = concurrency(options.cli, options.rounds, options.seed, work)
        failures += kills(options.cli, options.recover, options.kills, options.seed, work)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
