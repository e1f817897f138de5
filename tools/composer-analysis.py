#!/usr/bin/python3
"""Figures of the Songwriter composer beside the Classic one and an MMA song,
measured on files vorella-cli makes, each printed with its target and PASS or
FAIL (judged on the Songwriter column).

usage: /usr/bin/python3 tools/composer-analysis.py VORELLA_CLI [--seeds N] [--first-seed S]
           [--moods K] [--no-mma] [--row KIND:COUNT ...]

For every seed and each of K mood requests (default 6: two in major, two in
natural and two in harmonic minor, each with its own key and vocal range) it
makes the default song (or the arrangement of the --row options, passed on
to vorella-cli) with --composer songwriter and with --composer classic
and reads out.mid with mido: the chord track (track 2: one triad of nine notes
per chord), the melody track (track 3), and the block kinds from the printed
report. When Debian's mma is installed, it also renders a 76-bar song of the
common I-V-vi-IV progression over the same form in its 8Beat groove; its chord
figures come from that progression, its key from all its pitched notes, and it
has no melody. Classic songs' bytes are guarded by the corpus test, not here.

How the figures read: chord time is the chord track's note time, a chord's
root and quality from the pitch classes of the notes that start together;
"ending on I from V or IV" takes the section's chord roots with repeats
merged; overlaps are the Jaccard index of (onset from the stretch's start,
pitch) pairs, a later chorus "repeats" the first when it reaches 0.9 over
their common length; a rest is a gap of a beat or more between melody notes
(the song's start and end count as edges); steps are intervals of 0 to 2
semitones; a bar "repeats" when its notes (onset, length, pitch) equal the
bar before.
Exits 1 when a figure fails, 2 when a run fails. Needs mido (/usr/bin/python3
with python3-mido).
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

import mido

BEAT = 960
BAR = 4 * BEAT
BLOCK = 2 * BAR
CHORUS = 3
VERSE = 1

# The request's key selector from A (0) to G#/Ab (11); pitch class of each.
KEY_NAMES = ["A", "A#/Bb", "B", "C", "C#/Db", "D", "D#/Eb", "E", "F", "F#/Gb", "G", "G#/Ab"]
# Six mood requests: emotion, key, mode, vocal range.
MOODS = [
    ("20", "C", "major", "tenor"),
    ("120", "G", "major", "soprano"),
    ("30", "A", "natural", "alto"),
    ("90", "E", "natural", "tenor"),
    ("45", "D", "harmonic", "bass"),
    ("140", "F", "harmonic", "alto"),
]

# Krumhansl and Kessler's probe-tone profiles, from the tonic upward.
KK_MAJOR = [6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88]
KK_MINOR = [6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17]

results = []


def pitch_class_of_key(name):
    return (KEY_NAMES.index(name) + 9) % 12


def notes_of(track):
    """(start, end, pitch) of every sounding note in a track, in order."""
    tick, open_notes, notes = 0, {}, []
    for message in track:
        tick += message.time
        if message.type == "note_on" and message.velocity > 0:
            open_notes.setdefault((message.channel, message.note), []).append(tick)
        elif message.type in ("note_off", "note_on"):
            started = open_notes.get((message.channel, message.note))
            if started:
                notes.append((started.pop(0), tick, message.note))
    notes.sort()
    return notes


def correlation(xs, ys):
    mx, my = statistics.fmean(xs), statistics.fmean(ys)
    num = sum((x - mx) * (y - my) for x, y in zip(xs, ys))
    den = (sum((x - mx) ** 2 for x in xs) * sum((y - my) ** 2 for y in ys)) ** 0.5
    return num / den if den else 0.0


def find_key(notes):
    """(tonic pitch class, 'major' or 'minor') whose profile best matches the durations."""
    weights = [0.0] * 12
    for start, end, pitch in notes:
        weights[pitch % 12] += end - start
    best = None
    for tonic in range(12):
        rotated = weights[tonic:] + weights[:tonic]
        for mode, profile in (("major", KK_MAJOR), ("minor", KK_MINOR)):
            score = correlation(rotated, profile)
            if best is None or score > best[0]:
                best = (score, tonic, mode)
    return best[1], best[2]


def triad(pitch_classes):
    """(root pitch class, quality) of a triad's pitch classes, or None."""
    shapes = {(4, 7): "maj", (3, 7): "min", (3, 6): "dim", (4, 8): "aug"}
    for root in pitch_classes:
        intervals = tuple(sorted((pc - root) % 12 for pc in pitch_classes if pc != root))
        if intervals in shapes:
            return root, shapes[intervals]
    return None


def chords_of(track):
    """(start, end, root, quality) of every chord, from the notes that start together."""
    groups = {}
    for start, end, pitch in notes_of(track):
        groups.setdefault(start, [end, set()])[1].add(pitch % 12)
        groups[start][0] = max(groups[start][0], end)
    chords = []
    for start in sorted(groups):
        end, pcs = groups[start]
        shape = triad(pcs) or (min(pcs), "other")
        chords.append((start, end, shape[0], shape[1]))
    return chords


def merged_roots(chords, start, end):
    """The chord roots from start to end, neighbours with the same root and quality merged."""
    roots = []
    for c_start, _c_end, root, quality in chords:
        if start <= c_start < end and (not roots or roots[-1] != (root, quality)):
            roots.append((root, quality))
    return [root for root, _quality in roots]


def jaccard(a, b):
    if not a and not b:
        return 1.0
    return len(a & b) / len(a | b)


def onset_pitches(melody, start, length):
    return {(s - start, p) for s, _e, p in melody if start <= s < start + length}


class Song:
    """One song's chords, melody and runs of block kinds."""

    def __init__(self, chords, melody, kinds, tonic, minor, all_notes):
        self.chords, self.melody, self.tonic, self.minor = chords, melody, tonic, minor
        self.all_notes = all_notes
        self.length = len(kinds) * BLOCK
        self.runs = []  # (kind, start tick, end tick)
        for block, kind in enumerate(kinds):
            if self.runs and self.runs[-1][0] == kind:
                self.runs[-1][2] += BLOCK
            else:
                self.runs.append([kind, block * BLOCK, (block + 1) * BLOCK])


def vorella_song(cli, folder, seed, mood, composer, rows):
    emotion, key, mode, voice = mood
    args = [*(word for row in rows for word in ("--row", row)), "--dir", folder, "--seed", str(seed), "--emotions", emotion, "--key", key, "--range", voice,
            "--composer", composer]
    if mode != "major":
        args.append("--minor")
    if mode == "harmonic":
        args.append("--harmonic")
    done = subprocess.run([cli, *args], capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        print(f"vorella-cli {' '.join(args)} failed ({done.returncode}): {done.stderr}", file=sys.stderr)
        sys.exit(2)
    kinds = []
    for line in done.stdout.splitlines():
        if line.startswith("Measure: ") and "Drum " in line:
            kinds.append(int(line.split("Drum ", 1)[1].split(" ", 1)[0]))
    midi = mido.MidiFile(os.path.join(folder, "out.mid"))
    scale = midi.ticks_per_beat / BEAT
    tracks = [[(int(s / scale), int(e / scale), p) for s, e, p in notes_of(t)] for t in midi.tracks]
    chords = [(int(s / scale), int(e / scale), r, q) for s, e, r, q in chords_of(midi.tracks[2])]
    return Song(chords, tracks[3], kinds, pitch_class_of_key(key), mode != "major", tracks[2] + tracks[3])


def mma_song(folder, kinds):
    """The common progression over the same form, rendered by MMA; None without mma."""
    mma = shutil.which("mma")
    if not mma:
        return None
    progression = [("C", 0, "maj"), ("G", 7, "maj"), ("Am", 9, "min"), ("F", 5, "maj")]
    bars = 2 * len(kinds)
    source = os.path.join(folder, "song.mma")
    with open(source, "w") as out:
        out.write("Tempo 120\nGroove 8Beat\n")
        for bar in range(bars):
            out.write(progression[bar % 4][0] + "\n")
    target = os.path.join(folder, "song.mid")
    done = subprocess.run([mma, source, "-f", target], capture_output=True, text=True, timeout=120)
    if done.returncode != 0 or not os.path.exists(target):
        print(f"mma failed ({done.returncode}): {done.stderr}", file=sys.stderr)
        return None
    midi = mido.MidiFile(target)
    scale = midi.ticks_per_beat / BEAT
    pitched = []
    for track in midi.tracks:
        pitched += [(int(s / scale), int(e / scale), p) for s, e, p in notes_of(track)
                    if not any(m.type == "note_on" and m.channel == 9 for m in track)]
    chords = [(bar * BAR, (bar + 1) * BAR, progression[bar % 4][1], progression[bar % 4][2]) for bar in range(bars)]
    return Song(chords, [], kinds, 0, False, pitched)


def figures(songs):
    """Every figure of a list of songs, by name: a float, or None when it has no value."""
    f = {}
    n = len(songs)
    f["key"] = 100.0 * sum(find_key(s.all_notes) == (s.tonic, "minor" if s.minor else "major") for s in songs) / n
    chord_time = sum(e - st for s in songs for st, e, _r, _q in s.chords)
    f["dimaug"] = 100.0 * sum(e - st for s in songs for st, e, _r, q in s.chords if q in ("dim", "aug")) / chord_time
    f["tonic"] = 100.0 * sum(e - st for s in songs for st, e, r, _q in s.chords if r == s.tonic) / chord_time

    def authentic(s, start, end):
        roots = merged_roots(s.chords, start, end)
        return len(roots) >= 2 and roots[-1] == s.tonic and roots[-2] in ((s.tonic + 7) % 12, (s.tonic + 5) % 12)

    chorus_ends = [authentic(s, st, e) for s in songs for k, st, e in s.runs if k == CHORUS]
    f["chorus_end"] = 100.0 * sum(chorus_ends) / len(chorus_ends) if chorus_ends else None
    f["song_end"] = 100.0 * sum(authentic(s, 0, s.length) for s in songs) / n
    before = []
    for s in songs:
        for (k, st, e), nxt in zip(s.runs, s.runs[1:]):
            if nxt[0] == CHORUS and k != CHORUS:
                roots = merged_roots(s.chords, st, e)
                before.append(bool(roots) and roots[-1] in ((s.tonic + 7) % 12, (s.tonic + 5) % 12))
    f["before_chorus"] = 100.0 * sum(before) / len(before) if before else None

    sung = [s for s in songs if s.melody]
    if not sung:
        return f

    def last_note_ok(s):
        start, end, pitch = s.melody[-1]
        third = (s.tonic + (3 if s.minor else 4)) % 12
        return pitch % 12 in (s.tonic, third) and end - start >= BAR

    f["last_note"] = 100.0 * sum(last_note_ok(s) for s in sung) / len(sung)

    repeats, halves, verse_chorus, higher, highest = [], [], [], [], []
    for s in sung:
        choruses = [(st, e) for k, st, e in s.runs if k == CHORUS]
        if len(choruses) >= 2:
            first = choruses[0]
            ok = True
            for st, e in choruses[1:]:
                common = min(e - st, first[1] - first[0])
                ok &= jaccard(onset_pitches(s.melody, first[0], common), onset_pitches(s.melody, st, common)) >= 0.9
            repeats.append(ok)
        for _k, st, e in s.runs:
            if e - st >= 8 * BAR:
                for half in range(st, e - 8 * BAR + 1, 8 * BAR):
                    halves.append(jaccard(onset_pitches(s.melody, half, 4 * BAR),
                                          onset_pitches(s.melody, half + 4 * BAR, 4 * BAR)))
        verses = [(st, e) for k, st, e in s.runs if k == VERSE]
        if verses and choruses:
            common = min(verses[0][1] - verses[0][0], choruses[0][1] - choruses[0][0])
            verse_chorus.append(jaccard(onset_pitches(s.melody, verses[0][0], common),
                                        onset_pitches(s.melody, choruses[0][0], common)))

            def pitches_in(spans):
                return [p for st0, _e0, p in s.melody if any(a <= st0 < b for a, b in spans)]

            chorus_pitches, verse_pitches = pitches_in(choruses), pitches_in(verses)
            if chorus_pitches and verse_pitches:
                higher.append(statistics.fmean(chorus_pitches) >= statistics.fmean(verse_pitches) + 2)
            highest.append(bool(chorus_pitches) and max(chorus_pitches) == max(p for _a, _b, p in s.melody))
    f["repeat"] = 100.0 * sum(repeats) / len(repeats) if repeats else None
    f["halves"] = statistics.fmean(halves) if halves else None
    f["verse_chorus"] = statistics.fmean(verse_chorus) if verse_chorus else None
    f["higher"] = 100.0 * sum(higher) / len(higher) if higher else None
    f["highest"] = 100.0 * sum(highest) / len(highest) if highest else None

    rests = sounding = intervals = steps = leaps = 0
    bars = 0
    longest_run = 0
    for s in sung:
        reach = 0
        for st in [st for st, _e, _p in s.melody] + [s.length]:
            if st - reach >= BEAT:
                rests += 1
            reach = max(reach, next((e for st0, e, _p in s.melody if st0 == st), reach))
        covered, last_end = 0, 0
        for st, e, _p in s.melody:
            covered += max(0, e - max(st, last_end))
            last_end = max(last_end, e)
        sounding += covered / s.length
        for (_a, _b, p), (_c, _d, q) in zip(s.melody, s.melody[1:]):
            intervals += 1
            steps += abs(q - p) <= 2
            leaps += abs(q - p) >= 7
        bars += s.length / BAR
        contents = [tuple((st - b * BAR, e - st, p) for st, e, p in s.melody if b * BAR <= st < (b + 1) * BAR)
                    for b in range(s.length // BAR)]
        run = 0
        for before_bar, bar in zip([None] + contents, contents):
            run = run + 1 if bar and bar == before_bar else 1
            longest_run = max(longest_run, run)
    f["rests"] = 4.0 * rests / bars
    f["sounding"] = 100.0 * sounding / len(sung)
    f["steps"] = 100.0 * steps / intervals
    f["leaps"] = 100.0 * leaps / intervals
    f["bar_run"] = float(longest_run)
    return f


# name, what it says, target as text, test on the Songwriter figure, unit
ROWS = [
    ("key", "key finder names the requested key (songs)", ">= 90%", lambda v: v >= 90, "%"),
    ("dimaug", "diminished and augmented chords, chord time", "<= 2%", lambda v: v <= 2, "%"),
    ("tonic", "tonic chord, chord time", ">= 25%", lambda v: v >= 25, "%"),
    ("chorus_end", "choruses ending on I from V or IV", ">= 90%", lambda v: v >= 90, "%"),
    ("song_end", "songs ending on I from V or IV", "100%", lambda v: v >= 100, "%"),
    ("before_chorus", "sections before a chorus ending on V or IV", ">= 60%", lambda v: v >= 60, "%"),
    ("last_note", "last melody note tonic or third, held a bar (songs)", "100%", lambda v: v >= 100, "%"),
    ("repeat", "later choruses repeat the first (songs)", ">= 95%", lambda v: v >= 95, "%"),
    ("halves", "halves of an 8-bar section, onset-pitch Jaccard", ">= 0.4", lambda v: v >= 0.4, ""),
    ("verse_chorus", "first verse against first chorus, Jaccard", "<= 0.2", lambda v: v <= 0.2, ""),
    ("higher", "chorus mean pitch >= verse + 2 semitones (songs)", ">= 80%", lambda v: v >= 80, "%"),
    ("highest", "song's highest note in a chorus (songs)", ">= 80%", lambda v: v >= 80, "%"),
    ("rests", "rests of a beat or more per 4 bars", ">= 1", lambda v: v >= 1, ""),
    ("sounding", "melody sounds, share of the song", "<= 85%", lambda v: v <= 85, "%"),
    ("steps", "melody intervals that are steps or repeats", ">= 65%", lambda v: v >= 65, "%"),
    ("leaps", "melody leaps of 7 semitones or more", "<= 8%", lambda v: v <= 8, "%"),
    ("bar_run", "most times a bar repeats in a row", "<= 6", lambda v: v <= 6, ""),
]


def shown(value, unit):
    if value is None:
        return "-"
    return f"{value:.1f}{unit}" if unit == "%" else f"{value:.2f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("cli")
    parser.add_argument("--seeds", type=int, default=40)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--moods", type=int, default=len(MOODS))
    parser.add_argument("--no-mma", action="store_true")
    parser.add_argument("--row", action="append", default=[], help="an arrangement row, as vorella-cli takes it")
    options = parser.parse_args()

    work = tempfile.mkdtemp(prefix="composer-analysis-")
    try:
        columns = {"songwriter": [], "classic": []}
        kinds = None
        for seed in range(options.first_seed, options.first_seed + options.seeds):
            for mood in MOODS[: options.moods]:
                for composer, songs in columns.items():
                    folder = os.path.join(work, composer)
                    os.makedirs(folder, exist_ok=True)
                    song = vorella_song(options.cli, folder, seed, mood, composer, options.row)
                    songs.append(song)
                    kinds = kinds or [k for k, st, e in song.runs for _ in range((e - st) // BLOCK)]
        measured = {name: figures(songs) for name, songs in columns.items()}
        mma = None if options.no_mma else mma_song(work, kinds)
        measured["mma"] = figures([mma]) if mma else {}

        count = len(columns["songwriter"])
        print(f"{count} songs per composer ({options.seeds} seeds x {options.moods} mood requests)"
              f"{'' if mma else '; MMA column skipped (mma missing)'}")
        print(f"{'':6}{'figure':<54}{'Songwriter':>12}{'Classic':>10}{'MMA':>8}   target")
        failed = False
        for name, text, target, test, unit in ROWS:
            value = measured["songwriter"].get(name)
            # A form without the stretch a figure reads (no 8-bar section, no
            # second chorus) leaves that figure without a value, and unjudged.
            passed = value is None or test(value)
            failed |= not passed
            verdict = "n/a" if value is None else ("PASS" if passed else "FAIL")
            print(f"{verdict:<6}{text:<54}{shown(value, unit):>12}"
                  f"{shown(measured['classic'].get(name), unit):>10}{shown(measured['mma'].get(name), unit):>8}"
                  f"   {target}")
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
