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
import math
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
# Eight mood requests: emotion, key, mode, vocal range, tempo (80 .. 130).
MOODS = [
    ("20", "C", "major", "tenor", 96),
    ("120", "G", "major", "soprano", 124),
    ("30", "A", "natural", "alto", 88),
    ("90", "E", "harmonic", "tenor", 110),
    ("45", "D", "harmonic", "bass", 100),
    ("140", "F", "natural", "alto", 130),
    ("100", "D#/Eb", "major", "alto", 80),
    ("10", "F", "natural", "alto", 84),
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


def vorella_song(cli, folder, seed, mood, composer, rows, band=False):
    emotion, key, mode, voice, tempo = mood
    args = [*(word for row in rows for word in ("--row", row)), "--dir", folder, "--seed", str(seed), "--emotions", emotion, "--key", key, "--range", voice,
            "--composer", composer, "--tempo", str(tempo)]
    if band:
        args += ["--band", "--genre", "Pop" if seed % 2 else "Ballad"]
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
    song = Song(chords, tracks[3], kinds, pitch_class_of_key(key), mode != "major", tracks[2] + tracks[3])
    song.natural = mode == "natural"
    song.lead = None
    if band:
        lead_midi = mido.MidiFile(os.path.join(folder, "out-band.mid"))
        lead_scale = lead_midi.ticks_per_beat / BEAT
        for track in lead_midi.tracks:
            if track.name == "Melody":
                song.lead = [(int(s0 / lead_scale), int(e0 / lead_scale), p) for s0, e0, p in notes_of(track)]
    return song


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
        # In natural minor the subtonic's bVII -> i closes as V -> i does.
        roots = merged_roots(s.chords, start, end)
        before = [(s.tonic + 7) % 12, (s.tonic + 5) % 12] + ([(s.tonic + 10) % 12] if getattr(s, "natural", False) else [])
        return len(roots) >= 2 and roots[-1] == s.tonic and roots[-2] in before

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
    ("chorus_end", "choruses ending on I from V, IV (or bVII in nat. minor)", ">= 90%", lambda v: v >= 90, "%"),
    ("song_end", "songs ending on I from V, IV (or bVII in nat. minor)", "100%", lambda v: v >= 100, "%"),
    ("before_chorus", "sections before a chorus ending on V or IV", ">= 60%", lambda v: v >= 60, "%"),
    ("last_note", "last melody note tonic or third, held a bar (songs)", "100%", lambda v: v >= 100, "%"),
    ("repeat", "later choruses repeat the first (songs)", ">= 95%", lambda v: v >= 95, "%"),
    ("halves", "halves of an 8-bar section, onset-pitch Jaccard", ">= 0.4", lambda v: v >= 0.4, ""),
    ("verse_chorus", "first verse against first chorus, Jaccard", "<= 0.2", lambda v: v <= 0.2, ""),
    ("higher", "chorus mean pitch >= verse + 2 semitones (songs)", ">= 80%", lambda v: v >= 80, "%"),
    ("highest", "song's highest note in a chorus (songs)", ">= 80%", lambda v: v >= 80, "%"),
    ("rests", "rests of a beat+ per 4 bars (judged below)", "-", lambda v: True, ""),
    ("sounding", "melody sounds, share of the song", "<= 85%", lambda v: v <= 85, "%"),
    ("steps", "melody intervals that are steps or repeats", ">= 65%", lambda v: v >= 65, "%"),
    ("leaps", "melody leaps of 7 semitones or more", "<= 8%", lambda v: v <= 8, "%"),
    ("bar_run", "most times a bar repeats in a row", "<= 6", lambda v: v <= 6, ""),
]


def shown(value, unit):
    if value is None:
        return "-"
    return f"{value:.1f}{unit}" if unit == "%" else f"{value:.2f}"


SIXTEENTH = BEAT // 4
PHRASE = 4 * BAR


def entropy(values):
    counts = {}
    for v in values:
        counts[v] = counts.get(v, 0) + 1
    total = len(values)
    return -sum(c / total * math.log2(c / total) for c in counts.values()) if total else 0.0


def chord_at(s, tick):
    for start, end, root, quality in s.chords:
        if start <= tick < end:
            return root, quality
    return None


def chord_pcs(chord):
    if chord is None:
        return set()
    root, quality = chord
    third = 3 if quality in ("min", "dim") else 4
    fifth = {"dim": 6, "aug": 8}.get(quality, 7)
    return {root, (root + third) % 12, (root + fifth) % 12}


def is_chord_tone(s, start, pitch):
    """In the chord at its onset, or in the next one when it anticipates it by a sixteenth."""
    return pitch % 12 in chord_pcs(chord_at(s, start)) or pitch % 12 in chord_pcs(chord_at(s, start + SIXTEENTH))


def passages(melody):
    """Runs of notes without a gap of two bars: (first index, last index)."""
    runs, first = [], 0
    for i in range(1, len(melody) + 1):
        if i == len(melody) or melody[i][0] - melody[i - 1][1] >= 2 * BAR:
            runs.append((first, i - 1))
            first = i
    return runs


def melody_figures(s, melody):
    """The issue's melody figures of one song's melody (out.mid's or the band's lead), by name."""
    f = {}
    if len(melody) < 4:
        return f
    bars = {}
    for st, e, p in melody:
        bars.setdefault(st // BAR, []).append((st, e, p))
    bar_lists = [bars[b] for b in sorted(bars)]
    f["pc_entropy_bar"] = statistics.fmean(entropy([p % 12 for _a, _b, p in b]) for b in bar_lists)
    windows = {}
    for st, e, p in melody:
        windows.setdefault(st // PHRASE, []).append(p % 12)
    f["pc_entropy_4"] = statistics.fmean(entropy(w) for w in windows.values())
    f["pcs_bar"] = statistics.fmean(len({p % 12 for _a, _b, p in b}) for b in bar_lists)
    vectors = [frozenset((st % BAR) // SIXTEENTH for st, _e, _p in b) for b in bar_lists]
    pairs = [(a, b) for i, a in enumerate(vectors) for b in vectors[i + 1:]]
    f["groove"] = statistics.fmean(1 - len(a ^ b) / 16 for a, b in pairs) if pairs else None
    lengths = [(e - st) / BEAT for st, e, _p in melody]
    f["median_length"] = statistics.median(lengths)
    f["short_share"] = sum(x <= 0.5 for x in lengths) / len(lengths)
    f["chord_tones"] = sum(is_chord_tone(s, st, p) for st, _e, p in melody) / len(melody)
    intervals = [abs(b[2] - a[2]) for a, b in zip(melody, melody[1:])]
    f["steps"] = sum(i <= 2 for i in intervals) / len(intervals)
    f["leaps"] = 100.0 * sum(i >= 7 for i in intervals) / len(intervals)
    rests, sung, sounding = 0, 0, 0
    for first, last in passages(melody):
        span = melody[last][1] - melody[first][0]
        sung += span
        reach = melody[first][1]
        covered = melody[first][1] - melody[first][0]
        for st, e, _p in melody[first + 1:last + 1]:
            rests += st - reach >= BEAT
            covered += max(0, e - max(st, reach))
            reach = max(reach, e)
        sounding += covered
    f["rests"] = 4.0 * BAR * rests / sung if sung else None
    f["sounding"] = sounding / sung if sung else None
    choruses = [(st, e) for k, st, e in s.runs if k == CHORUS]
    verses = [(st, e) for k, st, e in s.runs if k == VERSE]

    def pitches_in(spans):
        return [p for st0, _e0, p in melody if any(a <= st0 < b for a, b in spans)]

    if choruses and verses and pitches_in(choruses) and pitches_in(verses):
        f["chorus_lift"] = statistics.fmean(pitches_in(choruses)) - statistics.fmean(pitches_in(verses))
    if verses:
        first_verse = [p for st, _e, p in melody if verses[0][0] <= st < min(verses[0][1], verses[0][0] + 8 * BAR)]
        if first_verse:
            f["verse_range"] = max(first_verse) - min(first_verse)
    if len(choruses) >= 2:
        first = choruses[0]
        overlaps = []
        for st, e in choruses[1:]:
            common = min(e - st, first[1] - first[0])
            overlaps.append(jaccard(onset_pitches(melody, first[0], common), onset_pitches(melody, st, common)))
        f["later_chorus"] = statistics.fmean(overlaps)
    adjacent = []
    for _k, st, e in s.runs:
        for at in range(st, e - 2 * PHRASE + 1, PHRASE):
            a, b = onset_pitches(melody, at, PHRASE), onset_pitches(melody, at + PHRASE, PHRASE)
            if a or b:
                adjacent.append(jaccard(a, b))
    f["adjacent"] = statistics.fmean(adjacent) if adjacent else None
    run = longest = 1
    for a, b in zip(melody, melody[1:]):
        run = run + 1 if a[2] == b[2] else 1
        longest = max(longest, run)
    f["repeat_run"] = float(longest)
    chorus_pitches = pitches_in(choruses)
    f["highest_in_chorus"] = 1.0 if chorus_pitches and max(chorus_pitches) == max(p for _a, _b, p in melody) else 0.0
    strong = [(i, n) for i, n in enumerate(melody) if n[0] % (2 * BEAT) == 0]
    foreign = [(i, n) for i, n in strong if not is_chord_tone(s, n[0], n[2])]
    f["strong_nct"] = len(foreign) / len(strong) if strong else None
    resolved = [i + 1 < len(melody) and 1 <= abs(melody[i + 1][2] - n[2]) <= 2
                and is_chord_tone(s, melody[i + 1][0], melody[i + 1][2]) for i, n in foreign]
    f["nct_resolved"] = sum(resolved) / len(resolved) if resolved else None
    return f


def merged_chords(s, start, end):
    out = []
    for c_start, _c_end, root, quality in s.chords:
        if start <= c_start < end and (not out or out[-1] != (root, quality)):
            out.append((root, quality))
    return out


def song_figures(s):
    """The issue's harmony and form figures of one song, by name."""
    f = {}
    choruses = [(st, e) for k, st, e in s.runs if k == CHORUS]
    if s.minor:
        ends = []
        for st, e in choruses:
            chords = merged_chords(s, st, e)
            ends.append(len(chords) >= 2 and chords[-1][0] == s.tonic and (
                chords[-2][0] == (s.tonic + 10) % 12 or chords[-2] == ((s.tonic + 7) % 12, "maj")))
        if ends:
            f["minor_close"] = sum(ends) / len(ends)
    home = {c for k, st, e in s.runs if k in (VERSE, CHORUS) for c in merged_chords(s, st, e)}
    bridges = [(st, e) for k, st, e in s.runs if k == BRIDGE]
    if bridges and home:
        f["bridge_new"] = float(any(set(merged_chords(s, st, e)) - home for st, e in bridges))
        bridge_top = [p for st0, _e, p in s.melody if any(a <= st0 < b for a, b in bridges)]
        chorus_top = [p for st0, _e, p in s.melody if any(a <= st0 < b for a, b in choruses)]
        if bridge_top and chorus_top:
            f["bridge_below"] = float(max(bridge_top) < max(chorus_top))
    if choruses:
        st = choruses[0][0]
        loop = tuple(((c_start - st) // SIXTEENTH, (root - s.tonic) % 12, q) for c_start, _e, root, q in s.chords
                     if st <= c_start < st + PHRASE)
        f["chorus_loop"] = loop
    return f


BRIDGE = 4

# name, what it says, human p10, p90 (None: no bound), unit
MELODY_ROWS = [
    ("pc_entropy_bar", "pitch-class entropy per bar", 1.02, 1.63),
    ("pc_entropy_4", "pitch-class entropy per 4 bars", 1.91, 2.34),
    ("pcs_bar", "pitch classes per bar", 2.45, 3.52),
    ("groove", "rhythm self-similarity between bars", 0.72, 0.84),
    ("median_length", "median note length, beats", 0.25, 0.75),
    ("short_share", "share of notes an eighth or shorter", 0.47, 0.86),
    ("chord_tones", "chord tones among the notes", 0.56, 0.77),
    ("steps", "steps and repeats", 0.54, 0.78),
    ("leaps", "leaps of 7+ semitones, %", 2.7, 14),
    ("rests", "rests of a beat+ per 4 bars, sung passages", 0, 1.37),
    ("sounding", "share of a sung passage that sounds", 0.59, 0.98),
    ("chorus_lift", "chorus mean pitch minus verse, semitones", 0.1, 6.4),
    ("verse_range", "range of the verse's first 8 bars", 9, 17),
    ("later_chorus", "later choruses against the first", 0.65, 1.00),
    ("adjacent", "adjacent phrases of one section", 0.22, 0.82),
    ("repeat_run", "longest run of one repeated pitch", 3, 6),
    ("strong_nct", "non-chord tones on beats 1 and 3", 0.15, 0.40),
]


def inside(value, low, high):
    return value is not None and low - 1e-9 <= value <= high + 1e-9


def melody_table(label, per_composer):
    """Prints the median and the share of songs in the human band of every melody figure."""
    print(f"\n{label}: median (share of songs inside the human p10 - p90)")
    print(f"{'':6}{'figure':<46}{'human':>13}" + "".join(f"{name:>22}" for name in per_composer))
    failed = False
    for name, text, low, high in MELODY_ROWS:
        cells, verdict = [], None
        for composer, songs in per_composer.items():
            values = [f[name] for f in songs if f.get(name) is not None]
            if not values:
                cells.append("-")
                continue
            median = statistics.median(values)
            share = sum(inside(v, low, high) for v in values) / len(values)
            cells.append(f"{median:.2f} ({100 * share:.0f}%)")
            if composer == "songwriter":
                verdict = inside(median, low, high) and share >= 0.5
        failed |= verdict is False
        mark = "n/a" if verdict is None else ("PASS" if verdict else "FAIL")
        print(f"{mark:<6}{text:<46}{f'{low:g} - {high:g}':>13}" + "".join(f"{c:>22}" for c in cells))
    for composer, songs in per_composer.items():
        values = [f["highest_in_chorus"] for f in songs if "highest_in_chorus" in f]
        if values:
            share = statistics.fmean(values)
            if composer == "songwriter":
                failed |= share < 0.7
            print(f"{'':6}highest note in a chorus ({composer}): {100 * share:.0f}% of songs (>= 70%)")
    return failed


def share_line(text, values, target, test):
    if not values:
        print(f"n/a   {text}: no song has it")
        return False
    value = statistics.fmean(values)
    passed = test(value)
    print(f"{'PASS' if passed else 'FAIL':<6}{text}: {100 * value:.0f}% ({target})")
    return not passed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("cli")
    parser.add_argument("--seeds", type=int, default=40)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--moods", type=int, default=len(MOODS))
    parser.add_argument("--no-mma", action="store_true")
    parser.add_argument("--no-band", action="store_true", help="leave the band's lead out (faster)")
    parser.add_argument("--report-only", action="store_true", help="exit 0 whatever the figures (2 still when a run fails)")
    parser.add_argument("--row", action="append", default=[], help="an arrangement row, as vorella-cli takes it")
    options = parser.parse_args()

    work = tempfile.mkdtemp(prefix="composer-analysis-")
    try:
        columns = {"songwriter": [], "classic": []}
        by_request = {}
        kinds = None
        for seed in range(options.first_seed, options.first_seed + options.seeds):
            for index, mood in enumerate(MOODS[: options.moods]):
                for composer, songs in columns.items():
                    folder = os.path.join(work, composer)
                    os.makedirs(folder, exist_ok=True)
                    song = vorella_song(options.cli, folder, seed, mood, composer, options.row, not options.no_band)
                    songs.append(song)
                    by_request.setdefault((composer, index), []).append(song)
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

        failed |= melody_table("out.mid's melody", {c: [melody_figures(s, s.melody) for s in songs]
                                                     for c, songs in columns.items()})
        if not options.no_band:
            failed |= melody_table("the band's lead", {c: [melody_figures(s, s.lead) for s in songs if s.lead]
                                                        for c, songs in columns.items()})

        print("\nForm and harmony (Songwriter; Classic in brackets)")
        form = {c: [song_figures(s) for s in songs] for c, songs in columns.items()}
        melody = {c: [melody_figures(s, s.melody) for s in songs] for c, songs in columns.items()}
        for name, text, target, test in [
                ("minor_close", "minor choruses ending bVII-i or V-i", ">= 80%", lambda v: v >= 0.8),
                ("bridge_new", "bridges bringing a chord verse and chorus lack", ">= 80%", lambda v: v >= 0.8),
                ("bridge_below", "bridge's highest note below the chorus's", ">= 80%", lambda v: v >= 0.8)]:
            classic = [f[name] for f in form["classic"] if name in f]
            failed |= share_line(f"{text} [Classic {100 * statistics.fmean(classic) if classic else 0:.0f}%]",
                                 [f[name] for f in form["songwriter"] if name in f], target, test)
        resolved = [f["nct_resolved"] for f in melody["songwriter"] if f.get("nct_resolved") is not None]
        failed |= share_line("non-chord tones on beats 1 and 3 resolving by step", resolved, ">= 90%",
                             lambda v: v >= 0.9)

        for composer in columns:
            overlaps, loops_text = [], []
            for index in range(options.moods):
                songs = by_request.get((composer, index), [])
                for a, b in zip(songs, songs[1:]):
                    overlaps.append(jaccard({st for st, _e, _p in a.melody}, {st for st, _e, _p in b.melody}))
                loops = [song_figures(s).get("chorus_loop") for s in songs[:20]]
                loops = [loop for loop in loops if loop]
                if loops:
                    most = max(loops.count(loop) for loop in set(loops))
                    loops_text.append(f"{len(set(loops))}/{len(loops)} (top {100 * most / len(loops):.0f}%)")
                    if composer == "songwriter" and len(loops) >= 20:
                        failed |= len(set(loops)) < 12 or most > 0.2 * len(loops)
            if overlaps:
                value = statistics.fmean(overlaps)
                if composer == "songwriter":
                    failed |= value > 0.4
                print(f"{composer}: two seeds' melody rhythm overlap {value:.2f} (<= 0.4); distinct chorus loops"
                      f" per request (20 seeds: >= 12, none above 20%): {', '.join(loops_text)}")

        pitches = {}
        for index, mood in enumerate(MOODS[: options.moods]):
            if mood[0] in ("10", "140"):
                songs = by_request.get(("songwriter", index), [])
                pitches[mood[0]] = statistics.median(p for s in songs for _a, _b, p in s.melody)
        if len(pitches) == 2:
            apart = pitches["140"] - pitches["10"]
            print(f"{'PASS' if apart >= 3 else 'FAIL':<6}median melody pitch, emotion 140 minus emotion 10: "
                  f"{apart:+.1f} semitones (>= 3)")
            failed |= apart < 3
        return 1 if failed and not options.report_only else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
