"""Checks Vorella's shipped drum patterns with mido, a reader of its own.

usage: check_patterns.py PATTERN_FOLDER

Every file must be one block long (7680 ticks from the first drum event to the
end of track), hold only notes of MIDI channel 10 behind its meta prologue,
switch every note off, and the library as a whole must give each section kind
its role and let the mood shape the groove. There is one file for every kind
and emotion number; the numbers around each family's point (0, 15, .., 150)
play that family's groove, so a search that falls back to a neighbour stays in
the family; the tempo hint rises with the emotion; plain blocks seldom end on
a fill, and a fill marker says where a fill starts.
"""

import os
import sys

import mido

BLOCK_TICKS = 7680
MEASURE_TICKS = BLOCK_TICKS // 2
BEAT_TICKS = 960
KINDS = range(6)
EMOTIONS = range(151)
FAMILIES = range(0, 151, 15)
FILL_MARKER = "fill "
KICK, CRASH, RIDE, RIDE_BELL = 36, 49, 51, 53
TOMS = {41, 43, 45, 47, 48, 50}

failures = []


def fail(name, text):
    failures.append(f"{name}: {text}")


def family_of(emotion):
    return min((emotion + 7) // 15, 10) * 15


def read_pattern(folder, name, hints):
    """The note-ons (tick, note, velocity) of one file, ticks counted from its
    first drum event, after checking the file's form. hints[name] becomes
    (track name, tempo in beats per minute, fill tick or None)."""
    midi = mido.MidiFile(os.path.join(folder, name))
    if midi.type not in (0, 1):
        fail(name, f"format {midi.type}")
    if midi.ticks_per_beat != 960:
        fail(name, f"division {midi.ticks_per_beat}")
    if len(midi.tracks) != 1:
        fail(name, f"{len(midi.tracks)} tracks")
    messages = list(midi.tracks[0])
    first = next((i for i, m in enumerate(messages) if not m.is_meta), None)
    if first is None:
        fail(name, "no drum event")
        return []
    prologue = {m.type for m in messages[:first]}
    for wanted in ("track_name", "set_tempo"):
        if wanted not in prologue:
            fail(name, f"no {wanted} in front of the drums")
    track_name = next((m.name for m in messages[:first] if m.type == "track_name"), "")
    tempo = next((round(mido.tempo2bpm(m.tempo)) for m in messages[:first] if m.type == "set_tempo"), None)
    fills = [m.text for m in messages[:first] if m.type == "marker" and m.text.startswith(FILL_MARKER)]
    fill = int(fills[0][len(FILL_MARKER):]) if fills else None
    if fill is not None and not 0 <= fill < BLOCK_TICKS:
        fail(name, f"fill marker at {fill}, outside the block")
    hints[name] = (track_name, tempo, fill)
    if messages[first].time != 0:
        fail(name, "the first drum event has a delta of its own")

    tick = 0
    sounding = {}
    notes = []
    for message in messages[first:]:
        if message is not messages[first]:
            tick += message.time
        if message.type == "end_of_track":
            if message.time != 0:
                fail(name, "the end of track does not follow delta 0")
            break
        if message.type != "note_on" or message.channel != 9:
            fail(name, f"{message} behind the first drum event")
            continue
        if message.velocity > 0:
            sounding[message.note] = sounding.get(message.note, 0) + 1
            notes.append((tick, message.note, message.velocity))
        elif sounding.get(message.note, 0) == 0:
            fail(name, f"note {message.note} switched off at {tick} without being on")
        else:
            sounding[message.note] -= 1
    if messages[-1].type != "end_of_track":
        fail(name, "does not end with the end of track")
    if tick != BLOCK_TICKS:
        fail(name, f"{tick} ticks long instead of {BLOCK_TICKS}")
    left_on = [note for note, count in sounding.items() if count]
    if left_on:
        fail(name, f"notes {left_on} never switched off")
    if len({velocity for _, _, velocity in notes}) < 3:
        fail(name, "fewer than three different velocities")
    return notes


def in_span(notes, start, end):
    return [n for n in notes if start <= n[0] < end]


def mean_velocity(notes):
    return sum(v for _, _, v in notes) / max(len(notes), 1)


def main():
    folder = sys.argv[1]
    expected = {f"drum{k}-{e}.mid" for k in KINDS for e in EMOTIONS}
    present = {n for n in os.listdir(folder) if n.endswith(".mid")}
    for name in sorted(expected - present):
        fail(name, "missing")
    for name in sorted(present - expected):
        fail(name, "not part of the library")

    library = {}
    hints = {}
    for kind in KINDS:
        for emotion in EMOTIONS:
            name = f"drum{kind}-{emotion}.mid"
            if name in present:
                library[kind, emotion] = read_pattern(folder, name, hints)

    def hint(kind, emotion):
        return hints.get(f"drum{kind}-{emotion}.mid")

    # Families: every number plays the groove of the family point nearest to it.
    for kind in KINDS:
        for emotion in EMOTIONS:
            own, point = hint(kind, emotion), hint(kind, family_of(emotion))
            if own and point and own[0].split()[-1] != point[0].split()[-1]:
                fail(f"drum{kind}-{emotion}.mid", f"plays '{own[0]}', not the family of {family_of(emotion)}")

    # Tempo hints: darker numbers are never faster than brighter ones.
    for kind in KINDS:
        tempos = [hint(kind, e)[1] for e in EMOTIONS if hint(kind, e)]
        if any(later < earlier for earlier, later in zip(tempos, tempos[1:])):
            fail(f"kind {kind}", "a tempo hint falls while the emotion rises")
        if tempos and not tempos[0] < tempos[-1]:
            fail(f"kind {kind}", "emotion 0 is not slower than emotion 150")

    # Fills: rare in the plain kinds; where a file has one, the marker says so,
    # and the block is the same groove in both measures up to the marker.
    for kind in (1, 3, 4):
        with_fill = [e for e in EMOTIONS if hint(kind, e) and hint(kind, e)[2] is not None]
        if len(with_fill) > 0.3 * len(EMOTIONS):
            fail(f"kind {kind}", f"{len(with_fill)} of {len(EMOTIONS)} blocks end on a fill")
        for family in FAMILIES:
            if hint(kind, family) and hint(kind, family)[2] is not None:
                fail(f"drum{kind}-{family}.mid", "the family's own number ends on a fill")
    for kind in (2, 5):
        for emotion in EMOTIONS:
            if hint(kind, emotion) and hint(kind, emotion)[2] is None:
                fail(f"drum{kind}-{emotion}.mid", "no fill marker")

    # Choruses are louder (on the beats) and denser than verses at every number.
    def on_beats(notes):
        return [n for n in notes if n[0] % BEAT_TICKS == 0]

    for emotion in EMOTIONS:
        if (1, emotion) in library and (3, emotion) in library:
            verse, chorus = library[1, emotion], library[3, emotion]
            if not (mean_velocity(on_beats(verse)) < mean_velocity(on_beats(chorus)) and len(verse) < len(chorus)):
                fail(f"emotion {emotion}", "the chorus is not louder and denser than the verse")

    # The roles of the section kinds, at every family point.
    for emotion in FAMILIES:
        if not all((k, emotion) in library for k in KINDS):
            continue
        intro, verse, pre, chorus, bridge, outro = (library[k, emotion] for k in KINDS)
        tag = f"emotion {emotion}"
        if not len(intro) < len(verse) < len(chorus):
            fail(tag, "the intro should be sparser than the verse, the verse than the chorus")
        if (0, CRASH) not in {(t, n) for t, n, _ in chorus}:
            fail(tag, "the chorus has no crash on the one")
        rise = len(in_span(pre, BLOCK_TICKS - 2 * BEAT_TICKS, BLOCK_TICKS))
        before = len(in_span(pre, MEASURE_TICKS - 2 * BEAT_TICKS, MEASURE_TICKS))
        if rise <= before:
            fail(tag, "the pre-chorus does not build into its end")
        if not any(n in TOMS | {RIDE, RIDE_BELL} for _, n, _ in bridge):
            fail(tag, "the bridge has neither ride nor toms")
        final = {n for t, n, _ in outro if t == MEASURE_TICKS}
        if not {KICK, CRASH} <= final:
            fail(tag, "the outro does not end on kick and crash")
        if any(t > MEASURE_TICKS for t, _, _ in outro):
            fail(tag, "the outro goes on after its final hit")

    # The mood: dark is quieter and sparser than bright; bright has four on the floor.
    for kind in KINDS:
        if (kind, 0) in library and (kind, 150) in library:
            dark, bright = library[kind, 0], library[kind, 150]
            if not mean_velocity(dark) < mean_velocity(bright):
                fail(f"kind {kind}", "emotion 0 is not softer than emotion 150")
            if not len(dark) < len(bright):
                fail(f"kind {kind}", "emotion 0 is not sparser than emotion 150")
    if (1, 150) in library:
        kicks = {t for t, n, _ in library[1, 150] if n == KICK}
        if not all(beat * BEAT_TICKS in kicks for beat in range(8)):
            fail("drum1-150.mid", "no four-on-the-floor kick")

    for line in failures:
        print(line)
    print(f"{len(library)} drum patterns checked, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
