#!/usr/bin/python3
"""Figures of the band, measured on files vorella-cli makes, each printed with
its target and PASS or FAIL.

usage: /usr/bin/python3 tools/band-analysis.py VORELLA_CLI [--seeds N] [--first-seed S]
           [--mood-seeds K] [--render K] [--soundfont SF2]... [--musescore]
           [--style-seeds K] [--range-seeds K] [--both-composers] [--render-styles K]

For every seed it makes the default song twice, with and without --band, and
compares every one of the song's own files and the printed report; then reads out-band.mid
(and, for the chords and sections, out.mid) with mido. For the first K seeds
(--mood-seeds, default 10) it also makes the band at emotion 10 and 140 and in
Blues. --render K renders the band and the plain song of the first K seeds
with --wav and measures them with libebur128 (BS.1770 loudness, true peak);
--musescore imports the first band file into MuseScore 3.

Every style is measured on --style-seeds seeds (every second one by the
Songwriter composer with --both-composers): its idioms on the verse and
chorus bars (onsets snapped to the sixteenth), its feel (the snare against
the hats, the drift of on-beat timing, each role's off-beat against the
style's swing), the chords under a lead at C4 and the counter melody in the
lead's room; the drums of every pair of styles on one request (Jaccard of
their bar, sixteenth and voice sets); the lead against its instrument's
range in every vocal range (--range-seeds seeds). --render-styles K renders
every style on K seeds and measures each section's loudness against the
whole song. Exits 1 when a
figure fails, 2 when a run fails. Needs mido (/usr/bin/python3 with
python3-mido).
"""

import argparse
import bisect
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

import mido

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loudness_meter import Loudness, read_wav  # noqa: E402

BEAT = 960
SIXTEENTH = 240
BAR = 3840
BLOCK = 7680
ROLES = ["Drums", "Chords", "Melody", "Harmony", "Counter Melody", "Guitar Riff", "Bass"]
VOICES = {"soprano": (60, 81), "alto": (55, 74), "tenor": (48, 67), "bass": (40, 60)}
CRASHES = {49, 57}

results = []


def figure(name, value, target, passed, unit=""):
    results.append(passed)
    text = f"{value:.2f}{unit}" if isinstance(value, float) else f"{value}{unit}"
    print(f"{'PASS' if passed else 'FAIL'}  {name:<58} {text:>12}   target {target}")


def skipped(*_args, **_kwargs):
    pass


def run(cli, folder, *args):
    os.makedirs(folder, exist_ok=True)
    done = subprocess.run([cli, "--dir", folder, *args], capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        print(f"vorella-cli {' '.join(args)} failed ({done.returncode}): {done.stderr}", file=sys.stderr)
        sys.exit(2)
    return done.stdout


def notes_of(track):
    """(start, end, pitch, velocity, channel) of every note in a track."""
    tick, open_notes, notes = 0, {}, []
    for message in track:
        tick += message.time
        if message.type == "note_on" and message.velocity > 0:
            open_notes.setdefault((message.channel, message.note), []).append((tick, message.velocity))
        elif message.type in ("note_off", "note_on"):
            started = open_notes.get((message.channel, message.note))
            if started:
                start, velocity = started.pop(0)
                notes.append((start, tick, message.note, velocity, message.channel))
    notes.sort()
    return notes


class Band:
    """One out-band.mid with the out.mid it was made from."""

    def __init__(self, folder):
        self.midi = mido.MidiFile(os.path.join(folder, "out-band.mid"))
        song = mido.MidiFile(os.path.join(folder, "out.mid"))
        self.tracks = {}
        for track in self.midi.tracks[1:]:
            name = next((m.name for m in track if m.type == "track_name"), "")
            self.tracks[name] = track
        self.notes = {name: notes_of(track) for name, track in self.tracks.items()}
        self.programs = {name: next((m.program for m in track if m.type == "program_change"), None)
                         for name, track in self.tracks.items()}
        self.channels = {name: {m.channel for m in track if hasattr(m, "channel")}
                         for name, track in self.tracks.items()}
        tick, self.sections = 0, []
        for message in self.midi.tracks[0]:
            tick += message.time
            if message.type == "marker":
                self.sections.append((tick, message.text))
            if message.type == "set_tempo":
                self.tempo = message.tempo
        self.length = sum(m.time for m in song.tracks[1])
        self.section_ends = [s for s, _ in self.sections[1:]] + [self.length]
        # The plain song's chords: every chord's start, end, root and tones.
        chord_notes = notes_of(song.tracks[2])
        by_start = {}
        for start, end, pitch, _, _ in chord_notes:
            by_start.setdefault((start, end), []).append(pitch)
        self.chords = sorted((start, end, min(pitches) % 12, {p % 12 for p in pitches})
                             for (start, end), pitches in by_start.items())
        self.chord_starts = [c[0] for c in self.chords]

    def chord_at(self, tick):
        i = bisect.bisect_right(self.chord_starts, tick) - 1
        if i >= 0 and self.chords[i][0] <= tick < self.chords[i][1]:
            return self.chords[i]
        return None

    def bars(self):
        return self.length // BAR


def sounding_at(notes, starts, tick):
    i = bisect.bisect_right(starts, tick)
    return [n for n in notes[max(0, i - 64):i] if n[0] <= tick < n[1]]


def chord_groups(notes):
    """Chord strokes: notes whose starts lie within 40 ticks of the stroke's first."""
    groups = []
    for note in notes:
        if groups and note[0] - groups[-1][0][0] <= 40:
            groups[-1].append(note)
        else:
            groups.append([note])
    return groups


def movement(before, after):
    if len(before) == len(after):
        return sum(abs(a - b) for a, b in zip(before, after)) / len(after)
    return sum(min(abs(p - q) for q in before) for p in after) / len(after)


def quantised(tick):
    return (tick + SIXTEENTH // 2) // SIXTEENTH


def measure_song(band, voice, totals):
    """Adds the figures of one band file to totals."""
    low, high = voice
    notes = band.notes
    totals["songs"] += 1
    totals["all_roles"] += all(notes.get(role) for role in ROLES)
    totals["one_channel"] += all(len(band.channels.get(role, ())) == 1 for role in ROLES)

    # Bass.
    bass = notes["Bass"]
    bass_starts = [n[0] for n in bass]
    for bar in range(band.bars()):
        start, end = bar * BAR, (bar + 1) * BAR
        if not any(c[0] < end and c[1] > start for c in band.chords):
            continue
        totals["chord_bars"] += 1
        totals["bass_bars"] += any(n[0] < end and n[1] > start + 30 for n in bass)
    for chord_start, _, root, _ in band.chords:
        totals["chord_onsets"] += 1
        i = bisect.bisect_left(bass_starts, chord_start - 30)
        totals["root_onsets"] += any(abs(n[0] - chord_start) <= 30 and n[2] % 12 == root
                                     for n in bass[i:i + 6])

    # Chords.
    chords = notes["Chords"]
    chord_starts = [n[0] for n in chords]
    events = sorted([(n[0], 1) for n in chords] + [(n[1], -1) for n in chords], key=lambda e: (e[0], e[1]))
    level = 0
    for _, step in events:
        level += step
        totals["max_chord_notes"] = max(totals["max_chord_notes"], level)
    # Voice movement between strokes on the same side of the lead: where the
    # chords cross from under a lead at C4 to a pad above a low one, the leap
    # is the arrangement's, and is counted apart.
    melody = notes["Melody"]
    melody_starts = [n[0] for n in melody]
    previous, previous_side = None, None
    for group in chord_groups(chords):
        pitches = sorted({n[2] for n in group})
        lead = sounding_at(melody, melody_starts, group[0][0] + 30)
        side = None
        if lead:
            side = "under" if pitches[-1] < lead[0][2] else "over" if pitches[0] > lead[0][2] else None
        if previous is not None and pitches != previous:
            if side is None or previous_side is None or side == previous_side:
                totals["voice_moves"].append(movement(previous, pitches))
            else:
                totals["side_moves"].append(movement(previous, pitches))
        previous, previous_side = pitches, side if side is not None else previous_side
    for start, end, pitch, _, _ in melody:
        for tick in range(start, end, 60):
            under = sounding_at(chords, chord_starts, tick)
            if under:
                totals["melody_over_chords"] += 1
                # Below the lead, or a pad above it where the lead sits low: never through it.
                totals["top_below"] += max(n[2] for n in under) < pitch or min(n[2] for n in under) > pitch

    # Melody.
    totals["melody_bars"] += band.bars()
    for a, b in zip(melody, melody[1:]):
        if b[0] - a[1] >= SIXTEENTH:
            totals["rests"] += 1
        interval = abs(b[2] - a[2])
        totals["intervals"] += 1
        totals["steps"] += interval <= 2
        totals["leaps"] += interval >= 7
    totals["velocities"] = min(totals["velocities"], len({n[3] for n in melody}))
    totals["melody_notes"] += len(melody)
    totals["inside_voice"] += sum(low <= n[2] <= high for n in melody)
    for (start, _), end in zip(band.sections, band.section_ends):
        inside = [n for n in melody if start <= n[0] < end]
        if not inside:
            continue
        last = inside[-1]
        chord = band.chord_at(quantised(last[0]) * SIXTEENTH)
        totals["sections"] += 1
        totals["section_chord_tone"] += bool(chord) and last[2] % 12 in chord[3]

    # Drums.
    drums = notes["Drums"]
    for start, name in band.sections[1:]:
        totals["section_starts"] += 1
        totals["crashed"] += any(abs(n[0] - start) <= 30 and n[2] in CRASHES for n in drums)
    last_blocks = {end // BLOCK - 1 for end in band.section_ends}
    hits = [(quantised(n[0]), n[2]) for n in drums]
    by_block = {}
    by_bar = {}
    for step, note in hits:
        by_block.setdefault(step // 32, set()).add((step % 32, note))
        by_bar.setdefault(step // 16, set()).add((step % 16, note))
    for block in range(band.length // BLOCK):
        content = by_block.get(block, set())
        first = {(s - 12, n) for s, n in content if 12 <= s < 16}
        last = {(s - 28, n) for s, n in content if 28 <= s < 32}
        differs = first != last
        if block in last_blocks:
            totals["last_blocks"] += 1
            totals["last_turns"] += differs
        else:
            totals["inner_blocks"] += 1
            totals["inner_turns"] += differs
    bars = [frozenset(by_bar.get(b, set())) for b in range(band.bars())]
    totals["drum_bars"] += len(bars)
    totals["distinct_bars"] += len(set(bars))
    for n in drums:
        off = abs(n[0] - round(n[0] / SIXTEENTH) * SIXTEENTH)
        totals["drum_hits"] += 1
        totals["off_grid"] += off > 0
        totals["near_grid"] += off <= 15


PITCHED = ["Chords", "Melody", "Harmony", "Counter Melody", "Guitar Riff", "Bass"]
STEP = 60  # the sampling step of the shared-time figures, in ticks


def quality(chord):
    """'major', 'minor', 'diminished' or 'augmented' of an out.mid chord (its root and tones)."""
    _, _, root, tones = chord
    intervals = {(t - root) % 12 for t in tones}
    if 4 in intervals:
        return "augmented" if 8 in intervals else "major"
    return "diminished" if 6 in intervals else "minor"


class Sounding:
    """The pitches of one role sounding at any tick, by a sweep over sampled ticks."""

    def __init__(self, notes, length):
        self.at = {}
        for start, end, pitch, _, _ in notes:
            first = -(-start // STEP) * STEP
            for tick in range(first, min(end, length + BEAT), STEP):
                self.at.setdefault(tick, []).append(pitch)

    def pitches(self, tick):
        return self.at.get(tick, ())


def measure_style(band, totals):
    """The figures of registers, clashes, phrasing, the ending and the last chorus for one band file."""
    notes = band.notes
    length = band.length
    sound = {role: Sounding(notes[role], length) for role in PITCHED}
    chords = notes["Chords"]
    totals["songs"] += 1
    totals["chord_pitch_sum"] += sum(n[2] for n in chords)
    totals["chord_notes"] += len(chords)
    for tick in range(0, length, STEP):
        chord = band.chord_at(tick)
        under = sorted(sound["Chords"].pitches(tick))
        if under:
            totals["chord_time"] += 1
            low = [p for p in under if p < 48]
            totals["low_thirds"] += any(b - a <= 4 for a, b in zip(under, under[1:]) if a < 48)
        guitar = sound["Guitar Riff"].pitches(tick)
        if under and guitar:
            totals["chord_guitar_time"] += 1
            totals["same_octave"] += abs(statistics.mean(under) - statistics.mean(guitar)) < 12
        if not chord:
            continue
        q = quality(chord)
        for i, a in enumerate(PITCHED):
            pa = sound[a].pitches(tick)
            if not pa:
                continue
            for b in PITCHED[i + 1:]:
                pb = sound[b].pitches(tick)
                if not pb:
                    continue
                key = (q, a, b)
                totals["pair_time"][key] = totals["pair_time"].get(key, 0) + 1
                if any(abs(x - y) in (1, 13) for x in pa for y in pb):
                    totals["pair_rub"][key] = totals["pair_rub"].get(key, 0) + 1
                if any(abs(x - y) % 12 == 6 for x in pa for y in pb):
                    totals["tritone"] += 1
                totals["shared"] += 1
    # Guitar and bass on strong beats: tones of out.mid's chord or of the band's chords then.
    for role in ("Guitar Riff", "Bass"):
        for start, _, pitch, _, _ in notes[role]:
            grid = round(start / (2 * BEAT)) * 2 * BEAT
            if abs(start - grid) > 40 or grid >= length - BAR:
                continue
            chord = band.chord_at(grid)
            if not chord:
                continue
            colour = {p % 12 for p in sound["Chords"].pitches(-(-(grid + 30) // STEP) * STEP)}
            key = (quality(chord), role)
            totals["strong"][key] = totals["strong"].get(key, 0) + 1
            if pitch % 12 not in chord[3] | colour:
                totals["strong_out"][key] = totals["strong_out"].get(key, 0) + 1
    # The lead.
    melody = notes["Melody"]
    totals["bars"] += band.bars()
    totals["lead_rests"] += sum(1 for a, b in zip(melody, melody[1:]) if b[0] - a[1] >= BEAT - 30)
    covered = set()
    for start, end, _, _, _ in melody:
        covered.update(range(-(-start // STEP) * STEP, min(end, length), STEP))
    totals["lead_time"] += len(covered)
    totals["song_time"] += len(range(0, length, STEP))
    intro_end = next((e for (s, n), e in zip(band.sections, band.section_ends) if n == "Intro"), 0)
    intro_bars = len({n[0] // BAR for n in melody if n[0] < intro_end})
    totals["intro_lead_bars"] = max(totals["intro_lead_bars"], intro_bars)
    # The ending: the last bar's first beat.
    final = length - BAR
    held = True
    for role in PITCHED:
        if not any(abs(n[0] - final) <= 60 and n[1] >= length - 30 for n in notes[role]):
            held = False
    totals["held"] += held
    late = sum(1 for role in ROLES for n in notes[role] if length - 2 * BEAT <= n[0] < length)
    totals["late_onsets"] = max(totals["late_onsets"], late)
    totals["final_crash"] += any(abs(n[0] - final) <= 30 and n[2] in CRASHES for n in notes["Drums"])
    # The last chorus against the first: onsets per bar.
    choruses = [(s, e) for (s, n), e in zip(band.sections, band.section_ends) if n == "Chorus"]
    if len(choruses) >= 2:
        def density(span):
            count = sum(1 for role in ROLES for n in notes[role] if span[0] <= n[0] < span[1])
            return count / max(1, (span[1] - span[0]) / BAR)
        totals["chorus_ratios"].append(density(choruses[-1]) / max(1e-9, density(choruses[0])))
    # Sevenths of the chords part.
    for start, _, pitch, _, _ in chords:
        chord = band.chord_at(start + 30)
        if chord:
            totals["sevenths_of"] += 1
            totals["flat_sevenths"] += (pitch - chord[2]) % 12 == 10


def style_totals():
    totals = {key: 0 for key in ["songs", "chord_pitch_sum", "chord_notes", "chord_time", "low_thirds",
                                 "chord_guitar_time", "same_octave", "tritone", "shared", "bars", "lead_rests",
                                 "lead_time", "song_time", "intro_lead_bars", "held", "late_onsets", "final_crash",
                                 "sevenths_of", "flat_sevenths"]}
    for key in ("pair_time", "pair_rub", "strong", "strong_out"):
        totals[key] = {}
    totals["chorus_ratios"] = []
    totals["mood"] = {}
    return totals


def style_figures(style, t, song_figure):
    """Prints the figures of one style."""
    mean = t["chord_pitch_sum"] / max(1, t["chord_notes"])
    song_figure(f"{style}: chords' mean pitch", mean, ">= 55", mean >= 55)
    song_figure(f"{style}: chord time with a third or less below 48", share(t["low_thirds"], t["chord_time"]), "<= 2%",
                share(t["low_thirds"], t["chord_time"]) <= 2, "%")
    song_figure(f"{style}: chords and guitar in the same octave", share(t["same_octave"], t["chord_guitar_time"]),
                "<= 30%", share(t["same_octave"], t["chord_guitar_time"]) <= 30, "%")
    worst, where = 0.0, "-"
    for key, time in t["pair_time"].items():
        if time * STEP < 4 * BAR:
            continue  # too little shared time to speak of
        value = share(t["pair_rub"].get(key, 0), time)
        if value > worst:
            worst, where = value, f"{key[1]}/{key[2]} over {key[0]}"
    song_figure(f"{style}: semitone between two roles (worst: {where})", worst, "<= 5% per quality", worst <= 5, "%")
    worst, where = 0.0, "-"
    for key, count in t["strong"].items():
        if count < 8:
            continue
        value = share(t["strong_out"].get(key, 0), count)
        if value > worst:
            worst, where = value, f"{key[1]} over {key[0]}"
    song_figure(f"{style}: guitar/bass off the chord on strong beats ({where})", worst, "<= 5% per quality",
                worst <= 5, "%")
    rests = 4.0 * t["lead_rests"] / max(1, t["bars"])
    song_figure(f"{style}: lead rests of a beat or more per 4 bars", rests, ">= 1", rests >= 1)
    song_figure(f"{style}: lead sounding", share(t["lead_time"], t["song_time"]), "<= 85%",
                share(t["lead_time"], t["song_time"]) <= 85, "%")
    song_figure(f"{style}: bars of lead in the intro (most)", t["intro_lead_bars"], "<= 2", t["intro_lead_bars"] <= 2)
    song_figure(f"{style}: songs whose every pitched role holds the final chord", share(t["held"], t["songs"]),
                "100%", t["held"] == t["songs"], "%")
    song_figure(f"{style}: onsets in the last two beats (most)", t["late_onsets"], "<= 2", t["late_onsets"] <= 2)
    song_figure(f"{style}: songs with a crash on the final downbeat", share(t["final_crash"], t["songs"]), "100%",
                t["final_crash"] == t["songs"], "%")
    if t["chorus_ratios"]:
        lowest = min(t["chorus_ratios"])
        song_figure(f"{style}: last chorus onsets / first chorus (lowest)", lowest, ">= 1.15", lowest >= 1.15, "x")
    moods = [m for m in t["mood"].values() if "dark" in m and "bright" in m]
    if moods:
        busier = min(m["bright"][0] / max(1e-9, m["dark"][0]) for m in moods)
        louder = min(m["bright"][1] - m["dark"][1] for m in moods)
        song_figure(f"{style}: notes per bar, emotion 140 / 10 (lowest seed)", busier, ">= 1.2", busier >= 1.2, "x")
        song_figure(f"{style}: mean velocity, emotion 140 - 10 (lowest seed)", louder, ">= 5", louder >= 5)
    if style.lower() == "blues":
        song_figure(f"{style}: flat sevenths among the chords' notes", share(t["flat_sevenths"], t["sevenths_of"]),
                    ">= 15%", share(t["flat_sevenths"], t["sevenths_of"]) >= 15, "%")
        song_figure(f"{style}: tritones between roles", share(t["tritone"], t["shared"]), "<= 12%",
                    share(t["tritone"], t["shared"]) <= 12, "%")


def style_signature(band):
    """What tells styles apart on one seed: swing, kick pattern, bass rhythm, programs, chord colour."""
    positions = offbeat_positions(band)
    swing = round(statistics.mean(positions) / 40) if positions else 0
    kicks = frozenset(quantised(n[0]) % 16 for n in band.notes["Drums"] if n[2] in (35, 36))
    bass = frozenset(quantised(n[0]) % 16 for n in band.notes["Bass"])
    programs = tuple(band.programs[r] for r in ROLES)
    colour = set()
    for start, _, pitch, _, _ in band.notes["Chords"]:
        chord = band.chord_at(start + 30)
        if chord and pitch % 12 not in chord[3]:
            colour.add((pitch - chord[2]) % 12)
    return {"swing": swing, "kick": kicks, "bass": bass, "programs": programs, "colour": frozenset(colour)}


def new_totals():
    keys = ["songs", "all_roles", "one_channel", "chord_bars", "bass_bars", "chord_onsets", "root_onsets",
            "melody_over_chords", "top_below", "melody_bars", "rests", "intervals", "steps", "leaps",
            "melody_notes", "inside_voice", "sections", "section_chord_tone", "section_starts", "crashed",
            "last_blocks", "last_turns", "inner_blocks", "inner_turns", "drum_bars", "distinct_bars",
            "drum_hits", "off_grid", "near_grid", "max_chord_notes"]
    totals = {key: 0 for key in keys}
    totals["voice_moves"] = []
    totals["side_moves"] = []
    totals["velocities"] = 10 ** 9
    return totals


def share(part, whole):
    return 100.0 * part / whole if whole else 0.0


def own_files_equal(with_band, without):
    names = sorted(n for n in os.listdir(without))
    band_names = sorted(n for n in os.listdir(with_band) if n != "out-band.mid")
    if names != band_names:
        return False
    return all(filecmp.cmp(os.path.join(with_band, n), os.path.join(without, n), shallow=False) for n in names)


def bass_per_bar(band):
    return len(band.notes["Bass"]) / max(1, band.bars())


def offbeat_positions(band):
    positions = []
    for role in ROLES:
        for n in band.notes[role]:
            into = n[0] % BEAT
            if 400 <= into < 700:
                positions.append(into)
    return positions


def section_lift(loudness, frames, channels, rate, band):
    """Median loudness of the choruses minus that of the verses, in dB."""
    seconds_per_tick = band.tempo / 1e6 / BEAT
    levels = {"Chorus": [], "Verse": []}
    for (start, name), end in zip(band.sections, band.section_ends):
        if name not in levels:
            continue
        first = int(start * seconds_per_tick * rate) * 2 * channels
        last = int(end * seconds_per_tick * rate) * 2 * channels
        level, _ = loudness.measure(frames[first:last], channels, rate)
        levels[name].append(level)
    if not levels["Chorus"] or not levels["Verse"]:
        return None
    return statistics.median(levels["Chorus"]) - statistics.median(levels["Verse"])


# ---------------------------------------------------------------------------
# The third edition's figures: grooves, idioms, feel, the lead and the arc.

STYLES_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "styles")
KICKS = {35, 36}
BACKBEAT = {37, 38, 39, 40}
TIME_KEEPING = {42, 44, 46, 51, 53, 59}
HATS = {42, 44, 46, 51, 53, 59}
# Sounding ranges of General MIDI lead instruments (shared/MUSIC.md), by program from 0.
GM_RANGES = {0: (21, 108), 1: (21, 108), 4: (28, 103), 5: (28, 103), 11: (53, 89), 22: (60, 84),
             24: (40, 88), 25: (40, 88), 26: (40, 88), 40: (55, 103), 41: (48, 91), 42: (36, 76),
             52: (36, 96), 53: (36, 96), 54: (36, 96), 56: (52, 82), 57: (40, 72), 58: (28, 58),
             60: (34, 77), 61: (40, 82), 62: (40, 82), 63: (40, 82), 64: (56, 88), 65: (49, 81),
             66: (44, 76), 67: (36, 69), 68: (58, 91), 69: (52, 81), 70: (34, 75), 71: (50, 94),
             72: (74, 108), 73: (60, 96), 74: (60, 96), 80: (24, 108), 81: (24, 108)}


def voice_class(note):
    if note in KICKS:
        return "kick"
    if note in BACKBEAT:
        return "backbeat"
    if note in TIME_KEEPING:
        return "time"
    return "other"


def style_files():
    """Each shipped style's fields by its name: swing, and the feel of snare and hats."""
    styles = {}
    for name in sorted(os.listdir(STYLES_DIR)):
        if not name.endswith(".style"):
            continue
        fields = {}
        for line in open(os.path.join(STYLES_DIR, name), encoding="utf-8"):
            line = line.split("#")[0].strip()
            if ":" in line:
                key, value = line.split(":", 1)
                fields[key.strip().lower()] = value.strip()
        styles[fields.get("name", name).lower()] = fields
    return styles


def drum_set(band):
    return {(quantised(n[0]) // 16, quantised(n[0]) % 16, voice_class(n[2])) for n in band.notes["Drums"]}


def jaccard(a, b):
    return len(a & b) / max(1, len(a | b))


def idiom_bars(band):
    """The verse and chorus bars, the song's last bar left out."""
    bars = []
    for (start, name), end in zip(band.sections, band.section_ends):
        if name in ("Verse", "Chorus"):
            bars.extend(b for b in range(start // BAR, end // BAR) if (b + 1) * BAR < band.length)
    return bars


def steps_of(notes, bar):
    """{sixteenth: [notes]} of the notes whose snapped onset falls in the bar."""
    found = {}
    for n in notes:
        q = quantised(n[0])
        if q // 16 == bar:
            found.setdefault(q % 16, []).append(n)
    return found


def expression_of(track):
    """(tick, value) of every controller 11 change of a track."""
    tick, changes = 0, []
    for message in track:
        tick += message.time
        if message.type == "control_change" and message.control == 11:
            changes.append((tick, message.value))
    return changes


def idiom_totals():
    keys = ["bars", "jazz_kick4", "jazz_backbeat", "jazz_walk", "bass_moves", "bass_steps", "country_fifth",
            "reggae_one", "chord_onsets", "offbeat_onsets", "strokes", "flat_seventh", "bossa_and2",
            "kick4", "open_off", "kicks", "ducked", "lead_high", "top_below_high", "counter", "counter_in_rests",
            "choruses", "choruses_full"]
    totals = {key: 0 for key in keys}
    totals["offsets"] = {}
    totals["autocorrelations"] = []
    totals["swing"] = {}
    return totals


def measure_idioms(band, style, totals):
    """Adds the idiom, feel and lead figures of one band file of a style to totals."""
    notes = band.notes
    drums, bass, chords = notes["Drums"], notes["Bass"], notes["Chords"]
    melody, counter = notes["Melody"], notes["Counter Melody"]
    bars = idiom_bars(band)
    totals["bars"] += len(bars)
    chord_strokes = chord_groups(chords)
    for bar in bars:
        d = steps_of(drums, bar)
        b = steps_of(bass, bar)
        kicks_on = [any(n[2] in KICKS and n[3] > 60 for n in d.get(s, [])) for s in (0, 4, 8, 12)]
        totals["jazz_kick4"] += all(kicks_on)
        totals["kick4"] += all(any(n[2] in KICKS for n in d.get(s, [])) for s in (0, 4, 8, 12))
        totals["jazz_backbeat"] += all(any(n[2] in BACKBEAT and n[3] >= 60 for n in d.get(s, [])) for s in (4, 12))
        totals["jazz_walk"] += sorted(b) == [0, 4, 8, 12]
        one = [n for n in b.get(0, [])]
        three = [n for n in b.get(8, [])]
        totals["country_fifth"] += bool(one and three and (three[0][2] - one[0][2]) % 12 == 7)
        totals["reggae_one"] += bool(one)
        totals["bossa_and2"] += 6 in b
        totals["open_off"] += sum(1 for s in (2, 6, 10, 14) for n in d.get(s, []) if n[2] == 46)
    bar_set = set(bars)
    for group in chord_strokes:
        q = quantised(group[0][0])
        if q // 16 not in bar_set:
            continue
        totals["chord_onsets"] += 1
        totals["offbeat_onsets"] += q % 4 == 2
        chord = band.chord_at(q * SIXTEENTH)
        if chord:
            totals["strokes"] += 1
            totals["flat_seventh"] += any((n[2] - chord[2]) % 12 == 10 for n in group)
    in_bars = [n for n in bass if quantised(n[0]) // 16 in bar_set]
    for a, c in zip(in_bars, in_bars[1:]):
        if a[2] != c[2]:
            totals["bass_moves"] += 1
            totals["bass_steps"] += abs(a[2] - c[2]) <= 2
    # The duck: on every kick the pads' and the bass's expression down by a third within 30 ms, back by the next beat.
    ms_per_tick = band.tempo / 1000.0 / BEAT
    window = int(30 / ms_per_tick)
    kick_ticks = sorted({n[0] for n in drums if n[2] in KICKS and quantised(n[0]) // 16 in bar_set})
    ducks = {role: expression_of(band.tracks[role]) for role in ("Chords", "Bass")}
    for kick in kick_ticks:
        totals["kicks"] += 1
        ok = True
        for changes in ducks.values():
            before = [v for t, v in changes if t < kick]
            level = before[-1] if before else 127
            dip = [v for t, v in changes if kick <= t <= kick + window]
            next_beat = (round(kick / BEAT) + 1) * BEAT
            back = [v for t, v in changes if kick < t < next_beat - 30]
            ok = ok and bool(dip) and min(dip) <= level * 2 / 3 and bool(back) and back[-1] >= level
        totals["ducked"] += ok
    # Feel: each voice's offset from its beat, in time order.
    swing = int(style.get("swing", "480"))
    for role, voices in (("kick", KICKS), ("snare", BACKBEAT), ("hats", HATS)):
        beats = sorted({round(n[0] / BEAT): n[0] - round(n[0] / BEAT) * BEAT for n in drums if n[2] in voices
                        and abs(n[0] - round(n[0] / BEAT) * BEAT) < 60}.items())
        deviations = [d for _, d in beats]
        totals["offsets"].setdefault(role, []).extend(d * ms_per_tick for d in deviations)
        # Neighbouring on-beat strokes of the voice (a bar apart at most), each voice about its own mean.
        if len(deviations) > 8:
            mean = statistics.mean(deviations)
            pairs = [(a[1] - mean, b[1] - mean) for a, b in zip(beats, beats[1:]) if b[0] - a[0] <= 4]
            var = sum(v * v for v in deviations) - len(deviations) * mean * mean
            if pairs and var > 0:
                totals["autocorrelations"].append(
                    sum(a * b for a, b in pairs) / len(pairs) / (var / len(deviations)))
    for role in ROLES:
        on, off = [], []
        for n in notes[role]:
            into = n[0] % BEAT
            if into > BEAT - 60 or into < 60:
                on.append(into if into < 60 else into - BEAT)
            elif abs(into - swing) < 90:
                off.append(into)
        if len(off) >= 4 and on:
            totals["swing"].setdefault(role, []).append(statistics.median(off) - statistics.median(on))
    # The lead: the chords' top voice below a lead at C4 or higher; the counter melody in its rests.
    chord_starts = [n[0] for n in chords]
    for start, end, pitch, _, _ in melody:
        if pitch < 60:
            continue
        for tick in range(start, end, STEP):
            under = sounding_at(chords, chord_starts, tick)
            if under:
                totals["lead_high"] += 1
                totals["top_below_high"] += max(n[2] for n in under) < pitch
    for start, _, _, _, _ in counter:
        if start >= band.length - BAR:
            continue
        totals["counter"] += 1
        sounding = [n for n in melody if n[0] <= start + 30 < n[1]]
        totals["counter_in_rests"] += not sounding or any(n[1] - n[0] >= 2 * BEAT - 60 for n in sounding)
    for (start, name), end in zip(band.sections, band.section_ends):
        if name == "Chorus":
            totals["choruses"] += 1
            totals["choruses_full"] += sum(1 for n in counter if start <= n[0] < end) >= 8


def lead_outside(band):
    """(lead notes outside the lead's instrument's range, lead notes)."""
    program = band.programs.get("Melody")
    low, high = GM_RANGES.get(program, (0, 127))
    lead = band.notes["Melody"]
    return sum(1 for n in lead if not low <= n[2] <= high), len(lead)


def idiom_figures(style, t, song_figure, fields):
    """Prints the idiom, feel and lead figures of one style."""
    name = style.lower()
    bars = max(1, t["bars"])
    if name == "jazz":
        song_figure("Jazz: bars with kicks above velocity 60 on all four beats", share(t["jazz_kick4"], bars),
                    "<= 10%", share(t["jazz_kick4"], bars) <= 10, "%")
        song_figure("Jazz: bars with a backbeat snare on 2 and 4", share(t["jazz_backbeat"], bars), "<= 10%",
                    share(t["jazz_backbeat"], bars) <= 10, "%")
        song_figure("Jazz: bars of walking quarters", share(t["jazz_walk"], bars), ">= 75%",
                    share(t["jazz_walk"], bars) >= 75, "%")
        song_figure("Jazz: bass steps and chromatic approaches among its moves",
                    share(t["bass_steps"], t["bass_moves"]), ">= 50%", share(t["bass_steps"], t["bass_moves"]) >= 50,
                    "%")
    if name == "country":
        song_figure("Country: bars with the bass's fifth on beat 3", share(t["country_fifth"], bars), ">= 60%",
                    share(t["country_fifth"], bars) >= 60, "%")
    if name == "reggae":
        song_figure("Reggae: bars with a bass note on beat 1", share(t["reggae_one"], bars), "<= 30%",
                    share(t["reggae_one"], bars) <= 30, "%")
        song_figure("Reggae: chord onsets on off-beat eighths", share(t["offbeat_onsets"], t["chord_onsets"]),
                    ">= 70%", share(t["offbeat_onsets"], t["chord_onsets"]) >= 70, "%")
    if name == "funk":
        song_figure("Funk: chord strokes holding the flat seventh", share(t["flat_seventh"], t["strokes"]), ">= 50%",
                    share(t["flat_seventh"], t["strokes"]) >= 50, "%")
    if name == "bossa nova":
        song_figure("Bossa Nova: bars with the bass on the and of 2", share(t["bossa_and2"], bars), ">= 50%",
                    share(t["bossa_and2"], bars) >= 50, "%")
    if name == "electronic":
        song_figure("Electronic: bars with a kick on every beat", share(t["kick4"], bars), ">= 95%",
                    share(t["kick4"], bars) >= 95, "%")
        song_figure("Electronic: open hats on off-beats per bar", t["open_off"] / bars, ">= 2",
                    t["open_off"] / bars >= 2)
        song_figure("Electronic: kicks under which pads and bass duck", share(t["ducked"], t["kicks"]), ">= 95%",
                    share(t["ducked"], t["kicks"]) >= 95, "%")
    offsets = t["offsets"]
    if offsets.get("snare") and offsets.get("hats"):
        behind = statistics.mean(offsets["snare"]) - statistics.mean(offsets["hats"])
        laid_back = int(fields.get("feel.snare", "0")) > int(fields.get("feel.hats", "0")) + 8
        if laid_back:
            song_figure(f"{style}: snare behind the hats (laid back)", behind, ">= 5 ms", behind >= 5, " ms")
        else:
            print(f"info  {style}: snare behind the hats {behind:.2f} ms")
    if t["autocorrelations"]:
        r = statistics.mean(t["autocorrelations"])
        song_figure(f"{style}: on-beat drum timing, lag-1 autocorrelation", r, ">= 0.5", r >= 0.5)
    swing = int(fields.get("swing", "480"))
    worst, where = 0.0, "-"
    for role, values in t["swing"].items():
        ratio = 100.0 * statistics.median(values) / BEAT
        if abs(ratio - 100.0 * swing / BEAT) > worst:
            worst, where = abs(ratio - 100.0 * swing / BEAT), role
    song_figure(f"{style}: roles' off-beat from the swing ratio (worst: {where})", worst, "<= 2 points",
                worst <= 2, " pt")
    song_figure(f"{style}: chords' top below a lead at C4 or higher", share(t["top_below_high"], t["lead_high"]),
                ">= 90%", share(t["top_below_high"], t["lead_high"]) >= 90, "%")
    song_figure(f"{style}: counter-melody onsets in the lead's rests or long notes",
                share(t["counter_in_rests"], t["counter"]), ">= 70%", share(t["counter_in_rests"], t["counter"]) >= 70,
                "%")
    song_figure(f"{style}: choruses with 8 or more counter-melody notes", share(t["choruses_full"], t["choruses"]),
                "100%", t["choruses_full"] == t["choruses"], "%")


def section_levels(loudness, frames, channels, rate, band):
    """(intro - whole song, [(section, level - whole song)]) in LU of a rendered band."""
    whole, _ = loudness.measure(frames, channels, rate)
    seconds_per_tick = band.tempo / 1e6 / BEAT
    levels = []
    for (start, name), end in zip(band.sections, band.section_ends):
        first = int(start * seconds_per_tick * rate) * 2 * channels
        last = int(end * seconds_per_tick * rate) * 2 * channels
        level, _ = loudness.measure(frames[first:last], channels, rate)
        levels.append((name, level - whole))
    return levels


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("cli")
    parser.add_argument("--seeds", type=int, default=40)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--mood-seeds", type=int, default=10)
    parser.add_argument("--render", type=int, default=0)
    parser.add_argument("--soundfont", action="append", default=[],
                        help="render with this SoundFont; repeat for several (default: the one Vorella finds)")
    parser.add_argument("--musescore", action="store_true")
    parser.add_argument("--voice", default="tenor", choices=sorted(VOICES))
    parser.add_argument("--style-seeds", type=int, default=None,
                        help="seeds per style for the style figures (default: all seeds)")
    parser.add_argument("--range-seeds", type=int, default=4,
                        help="seeds per style and vocal range for the lead's instrument range")
    parser.add_argument("--both-composers", action="store_true",
                        help="make every second seed of the style figures with the Songwriter composer")
    parser.add_argument("--render-styles", type=int, default=0,
                        help="render every style on this many seeds and measure the sections' loudness")
    parser.add_argument("--skip-song-figures", action="store_true",
                        help="print only the rendered and MuseScore figures (for runs of one or two seeds)")
    options = parser.parse_args()
    cli = os.path.realpath(options.cli)
    work = tempfile.mkdtemp(prefix="vorella-band-analysis-")
    env_args = ["--quiet"] + ([] if options.voice == "tenor" else ["--range", options.voice])
    try:
        seeds = list(range(options.first_seed, options.first_seed + options.seeds))
        totals = new_totals()
        unchanged = tried = 0
        for seed in seeds:
            with_band = os.path.join(work, f"band-{seed}")
            without = os.path.join(work, f"plain-{seed}")
            report_band = run(cli, with_band, "--seed", str(seed), "--band", *env_args[1:])
            report_plain = run(cli, without, "--seed", str(seed), *env_args[1:])
            tried += 1
            unchanged += own_files_equal(with_band, without) and report_band == report_plain
            measure_song(Band(with_band), VOICES[options.voice], totals)

        ratios, program_changes, shifts = [], [], []
        for seed in seeds[:options.mood_seeds]:
            folders = {}
            for label, args in (("dark", ["--emotions", "10"]), ("bright", ["--emotions", "140"]),
                                ("blues", ["--genre", "blues"])):
                folder = os.path.join(work, f"{label}-{seed}")
                plain = os.path.join(work, f"{label}-plain-{seed}")
                report_band = run(cli, folder, "--seed", str(seed), "--band", *args, *env_args[1:])
                if label != "blues":
                    report_plain = run(cli, plain, "--seed", str(seed), *args, *env_args[1:])
                    tried += 1
                    unchanged += own_files_equal(folder, plain) and report_band == report_plain
                folders[label] = Band(folder)
            dark, bright, blues = folders["dark"], folders["bright"], folders["blues"]
            ratios.append(bass_per_bar(bright) / max(bass_per_bar(dark), 1e-9))
            program_changes.append(sum(dark.programs[r] != bright.programs[r] for r in ROLES))
            rock = Band(os.path.join(work, f"band-{seed}"))
            rock_positions, blues_positions = offbeat_positions(rock), offbeat_positions(blues)
            if rock_positions and blues_positions:
                shifts.append(statistics.mean(blues_positions) - statistics.mean(rock_positions))

        t = totals
        song_figure = skipped if options.skip_song_figures else figure
        print(f"Band figures over {len(seeds)} seeds of the default request ({options.voice}, Rock), "
              f"mood and genre over {min(len(seeds), options.mood_seeds)} seeds")
        song_figure("song's own files and report unchanged by --band", share(unchanged, tried), "100%",
               unchanged == tried, "%")
        song_figure("songs in which all seven roles sound", share(t["all_roles"], t["songs"]), "100%",
               t["all_roles"] == t["songs"], "%")
        song_figure("songs whose every track speaks to one channel", share(t["one_channel"], t["songs"]), "100%",
               t["one_channel"] == t["songs"], "%")
        song_figure("bass: bars with a chord that have a bass note", share(t["bass_bars"], t["chord_bars"]), "100%",
               t["bass_bars"] == t["chord_bars"], "%")
        song_figure("bass: chord onsets with the root within 30 ticks", share(t["root_onsets"], t["chord_onsets"]),
               ">= 70%", share(t["root_onsets"], t["chord_onsets"]) >= 70, "%")
        song_figure("chords: most notes sounding at once", t["max_chord_notes"], "<= 5", t["max_chord_notes"] <= 5)
        mean_move = statistics.mean(t["voice_moves"]) if t["voice_moves"] else 0.0
        song_figure("chords: mean voice movement per change on one side of the lead", mean_move, "<= 2",
                    mean_move <= 2)
        every = t["voice_moves"] + t["side_moves"]
        if every:
            print(f"info  chords: mean voice movement over every change {statistics.mean(every):.2f}; "
                  f"{len(t['side_moves'])} of {len(every)} changes cross the lead")
        song_figure("chords: wholly below or wholly above the melody note", share(t["top_below"], t["melody_over_chords"]),
               ">= 90% of the time", share(t["top_below"], t["melody_over_chords"]) >= 90, "%")
        rests_per_8 = 8.0 * t["rests"] / max(1, t["melody_bars"])
        song_figure("melody: rests (gap of a sixteenth or more) per 8 bars", rests_per_8, ">= 1", rests_per_8 >= 1)
        song_figure("melody: intervals that are steps or repeats", share(t["steps"], t["intervals"]), ">= 60%",
               share(t["steps"], t["intervals"]) >= 60, "%")
        song_figure("melody: intervals of a fifth or more (7+ semitones)", share(t["leaps"], t["intervals"]), "<= 8%",
               share(t["leaps"], t["intervals"]) <= 8, "%")
        song_figure("melody: fewest velocities in one song", t["velocities"], ">= 3", t["velocities"] >= 3)
        song_figure("melody: notes inside the chosen voice", share(t["inside_voice"], t["melody_notes"]), "100%",
               t["inside_voice"] == t["melody_notes"], "%")
        song_figure("melody: sections ending on a chord tone", share(t["section_chord_tone"], t["sections"]), ">= 95%",
               share(t["section_chord_tone"], t["sections"]) >= 95, "%")
        song_figure("drums: section starts after the first with a crash", share(t["crashed"], t["section_starts"]),
               ">= 90%", share(t["crashed"], t["section_starts"]) >= 90, "%")
        song_figure("drums: blocks inside sections ending on a turn or fill", share(t["inner_turns"], t["inner_blocks"]),
               "<= 10%", share(t["inner_turns"], t["inner_blocks"]) <= 10, "%")
        song_figure("drums: sections' last blocks ending on a turn or fill", share(t["last_turns"], t["last_blocks"]),
               ">= 80%", share(t["last_turns"], t["last_blocks"]) >= 80, "%")
        song_figure("drums: distinct bars (strokes on the sixteenth grid)", share(t["distinct_bars"], t["drum_bars"]),
               ">= 40%", share(t["distinct_bars"], t["drum_bars"]) >= 40, "%")
        song_figure("drums: hits off the sixteenth grid", share(t["off_grid"], t["drum_hits"]), ">= 20%",
               share(t["off_grid"], t["drum_hits"]) >= 20, "%")
        song_figure("drums: hits within 15 ticks of the grid", share(t["near_grid"], t["drum_hits"]), ">= 90%",
               share(t["near_grid"], t["drum_hits"]) >= 90, "%")
        if ratios:
            song_figure("mood: bass notes per bar, emotion 140 / 10 (lowest seed)", min(ratios), ">= 1.5 every seed",
                   min(ratios) >= 1.5, "x")
            song_figure("mood: roles with another program, 10 against 140 (fewest)", min(program_changes), ">= 2",
                   min(program_changes) >= 2)
        if shifts:
            song_figure("genre: Blues off-beat eighths later than Rock's (ticks)", statistics.mean(shifts), ">= 80",
                   statistics.mean(shifts) >= 80)

        # Every style the program lists, with the style figures.
        listed = subprocess.run([cli, "--list-genres"], capture_output=True, text=True, timeout=60)
        styles = [line.strip() for line in listed.stdout.splitlines() if line.strip()] if listed.returncode == 0 \
            else ["Rock", "Blues"]
        style_seeds = seeds[:options.style_seeds if options.style_seeds is not None else len(seeds)]
        signatures = {}
        drum_sets = {}
        files = style_files()
        lead_ranges = {}
        song_figure("styles shipped", len(styles), ">= 10", len(styles) >= 10)
        for style in styles:
            t = style_totals()
            it = idiom_totals()
            for seed in style_seeds:
                # Every second seed by the Songwriter composer, when asked.
                composer = ["--composer", "songwriter"] if options.both_composers and seed % 2 == 0 else []
                for label, args in (("default", []), ("dark", ["--emotions", "10"]), ("bright", ["--emotions", "140"])):
                    if label != "default" and seed not in seeds[:options.mood_seeds]:
                        continue
                    folder = os.path.join(work, f"style-{style}-{label}-{seed}")
                    run(cli, folder, "--seed", str(seed), "--band", "--genre", style, *args, *composer,
                        *env_args[1:])
                    band = Band(folder)
                    measure_style(band, t)
                    measure_idioms(band, files.get(style.lower(), {}), it)
                    if label == "default" and seed == style_seeds[0]:
                        drum_sets[style] = drum_set(band)
                    if label != "default":
                        pitched = [n for role in PITCHED if role != "Melody" for n in band.notes[role]]
                        t["mood"].setdefault(seed, {})[label] = (
                            len(pitched) / max(1, band.bars()),
                            statistics.mean(n[3] for n in pitched) if pitched else 0.0)
                    if label == "default" and seed == style_seeds[0]:
                        signatures[style] = style_signature(band)
                    shutil.rmtree(folder, ignore_errors=True)
            style_figures(style, t, song_figure)
            idiom_figures(style, it, song_figure, files.get(style.lower(), {}))
            for voice in sorted(VOICES):
                outside = notes_count = 0
                for seed in style_seeds[:options.range_seeds]:
                    folder = os.path.join(work, f"range-{style}-{voice}-{seed}")
                    run(cli, folder, "--seed", str(seed), "--band", "--genre", style, "--range", voice, "--quiet")
                    out, count = lead_outside(Band(folder))
                    outside += out
                    notes_count += count
                    shutil.rmtree(folder, ignore_errors=True)
                lead_ranges[(style, voice)] = share(outside, notes_count)
        if lead_ranges:
            worst = max(lead_ranges, key=lead_ranges.get)
            over = sum(1 for v in lead_ranges.values() if v > 2)
            song_figure(f"lead notes outside the instrument's range (worst: {worst[0]}, {worst[1]})",
                        lead_ranges[worst], "0% in every style and range", lead_ranges[worst] == 0, "%")
            print(f"info  style x vocal-range pairs with more than 2% of the lead outside its instrument: {over} "
                  f"of {len(lead_ranges)}")
        worst, where = 0.0, "-"
        for i, a in enumerate(sorted(drum_sets)):
            for b in sorted(drum_sets)[i + 1:]:
                value = jaccard(drum_sets[a], drum_sets[b])
                limit = 0.75 if {a, b} == {"Rock", "Pop"} else 0.6
                if value - limit > worst - (0.75 if where == "Pop/Rock" else 0.6) or where == "-":
                    worst, where = value, f"{a}/{b}"
        if drum_sets:
            failing = [f"{a}/{b} {jaccard(drum_sets[a], drum_sets[b]):.2f}" for i, a in enumerate(sorted(drum_sets))
                       for b in sorted(drum_sets)[i + 1:]
                       if jaccard(drum_sets[a], drum_sets[b]) > (0.75 if {a, b} == {"Rock", "Pop"} else 0.6)]
            song_figure(f"drums of two styles on one request, Jaccard (closest: {where})", worst,
                        "<= 0.6 (Rock/Pop 0.75)", not failing)
            if failing:
                print("      over the limit: " + ", ".join(failing))
        close = []
        names = sorted(signatures)
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                differ = sum(signatures[a][k] != signatures[b][k] for k in signatures[a])
                if differ < 2:
                    close.append(f"{a}/{b}")
        song_figure("style pairs differing in fewer than 2 of swing, kick, bass, programs, colour", len(close),
                    "0" + (f" ({', '.join(close[:4])})" if close else ""), not close)

        if options.render_styles:
            loudness = Loudness()
            intro_worst, section_worst, where = 0.0, 0.0, "-"
            for style in styles:
                for seed in seeds[:options.render_styles]:
                    folder = os.path.join(work, f"render-style-{style}-{seed}")
                    wav = os.path.join(folder, "song.wav")
                    os.makedirs(folder, exist_ok=True)
                    done = subprocess.run([cli, "--dir", folder, "--quiet", "--seed", str(seed), "--band", "--genre",
                                           style, "--wav", wav], capture_output=True, text=True, timeout=900)
                    if done.returncode != 0:
                        print(f"rendering failed: {done.stderr}", file=sys.stderr)
                        sys.exit(2)
                    frames, channels, rate = read_wav(wav)
                    levels = section_levels(loudness, frames, channels, rate, Band(folder))
                    for name, level in levels:
                        if name == "Intro":
                            intro_worst = min(intro_worst, level)
                        elif name != "Outro" and abs(level) > abs(section_worst):
                            section_worst, where = level, f"{style} {name}"
                    shutil.rmtree(folder, ignore_errors=True)
            figure(f"rendered band: the intro against the whole song (lowest, {len(styles)} styles)", intro_worst,
                   ">= -5 LU", intro_worst >= -5, " LU")
            figure(f"rendered band: sections but the outro from the whole song (worst: {where})", section_worst,
                   "within 6 LU", abs(section_worst) <= 6, " LU")

        if options.render:
            loudness = Loudness()
            lifts = []
            plain_lifts = []
            fonts = list(enumerate(options.soundfont or [""]))
            for font_index, font, seed in ((i, f, s) for i, f in fonts for s in seeds[:options.render]):
                band_of_seed = None
                font_name = f" ({os.path.basename(os.path.realpath(font))})" if font else ""
                for label, args in (("band", ["--band"]), ("plain song", [])):
                    folder = os.path.join(work, f"render-{label.split()[0]}-{seed}-{font_index}")
                    wav = os.path.join(folder, "song.wav")
                    environment = dict(os.environ)
                    if font:
                        environment["VORELLA_SOUNDFONT"] = font
                    label += font_name
                    os.makedirs(folder, exist_ok=True)
                    done = subprocess.run([cli, "--dir", folder, "--quiet", "--seed", str(seed), "--wav", wav, *args],
                                          capture_output=True, text=True, timeout=900, env=environment)
                    if done.returncode != 0:
                        print(f"rendering failed: {done.stderr}", file=sys.stderr)
                        sys.exit(2)
                    frames, channels, rate = read_wav(wav)
                    level, peak = loudness.measure(frames, channels, rate)
                    figure(f"rendered {label}, seed {seed}: integrated loudness", level, "-16 +- 0.5 LUFS",
                           abs(level + 16) <= 0.5, " LUFS")
                    figure(f"rendered {label}, seed {seed}: true peak", peak, "<= -1 dBTP", peak <= -1.0, " dBTP")
                    if label.startswith("band"):
                        band_of_seed = Band(folder)
                        lift = section_lift(loudness, frames, channels, rate, band_of_seed)
                        if lift is not None:
                            lifts.append(lift)
                    elif band_of_seed is not None:
                        # The plain song has the band's sections and tempo.
                        lift = section_lift(loudness, frames, channels, rate, band_of_seed)
                        if lift is not None:
                            plain_lifts.append(lift)
            if lifts:
                figure("rendered band: choruses over verses (median per song, lowest)", min(lifts), ">= 1.5 dB",
                       min(lifts) >= 1.5, " dB")
            if plain_lifts:
                print(f"info  rendered plain song: choruses louder than verses by {min(plain_lifts):.2f} dB "
                      "(its drums are the only part that follows the section)")

        if options.musescore:
            mscore = shutil.which("mscore3") or shutil.which("musescore3")
            if not mscore:
                print("SKIP  MuseScore 3 import: mscore3 is not installed (apt-get install musescore3)")
            else:
                folder = os.path.join(work, f"band-{seeds[0]}")
                xml = os.path.join(work, "band.musicxml")
                environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
                subprocess.run([mscore, "-o", xml, os.path.join(folder, "out-band.mid")], capture_output=True,
                               timeout=600, env=environment)
                parts = open(xml, encoding="utf-8").read().count("<score-part ") if os.path.exists(xml) else 0
                figure("MuseScore 3 import: parts (one per role)", parts, "7", parts == 7)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{sum(results)} passed, {len(results) - sum(results)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
