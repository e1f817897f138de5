#!/usr/bin/env python3
"""Reads out-band.mid back with mido: one key signature at the start, the
key's own, and a text event with the chord's name at every chord change of
the song's chord track, its root spelled by the key's scale.

    tests/band/band_file_texts.py VORELLA_CLI
"""
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

import mido

PITCH_CLASS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

# name | arguments | mido's key name | the seven roots of the scale, tonic first | suffix every major chord has
# | for a lifted last chorus: its semitones, key name and roots
CASES = [
    ("C_harmonic_rock", "--seed 3 --minor --harmonic --key C", "Cm", "C D Eb F G Ab B", "", None),
    ("Bb_major_blues", "--seed 4 --key Bb --genre blues", "Bb", "Bb C D Eb F G A", "7", None),
    ("Gsharp_minor", "--seed 5 --minor --key G#/Ab", "G#m", "G# A# B C# D# E F#", "", None),
    ("Fsharp_major_songwriter", "--seed 6 --key F#/Gb --composer songwriter", "F#", "F# G# A# B C# D# E#", "", None),
    ("Eb_harmonic_jazz", "--seed 7 --minor --harmonic --key D#/Eb --genre jazz", "Ebm", "Eb F Gb Ab Bb Cb D", None, None),
    ("F_major_lifted_a_tone", "--seed 8 --key F --edit 'last-chorus-up 2'", "F", "F G A Bb C D E", "",
     (2, "G", "G A B C D E F#")),
]


def pitch_class(root):
    value = PITCH_CLASS[root[0]]
    value += root.count("#") - root[1:].count("b")
    return value % 12


def split_name(name):
    match = re.fullmatch(r"([A-G](?:#+|b+)?)(.*)", name)
    if not match:
        raise ValueError(f"'{name}' is no chord name")
    return match.group(1), match.group(2)


def chord_starts(song):
    """Tick -> lowest pitch of every chord the song's chord track strikes."""
    starts = {}
    tick = 0
    for message in song.tracks[2]:
        tick += message.time
        if message.type == "note_on" and message.velocity > 0:
            starts[tick] = min(starts.get(tick, 128), message.note)
    return starts


def check(cli, work, case):
    name, arguments, key, roots, major_suffix, lift = case
    folder = f"{work}/{name}"
    subprocess.run([cli, "--dir", folder, "--band", "--quiet", *shlex.split(arguments)], check=True,
                   stderr=subprocess.DEVNULL)
    song = mido.MidiFile(f"{folder}/out.mid")
    band = mido.MidiFile(f"{folder}/out-band.mid")
    problems = []
    keys = []
    texts = []
    tick = 0
    for message in band.tracks[0]:
        tick += message.time
        if message.type == "key_signature":
            keys.append((tick, message.key))
        elif message.type == "text":
            texts.append((tick, message.text))
    lift_tick = keys[1][0] if lift and len(keys) == 2 else None
    expected_keys = [(0, key)] + ([(lift_tick, lift[1])] if lift else [])
    if keys != expected_keys or (lift and not lift_tick):
        problems.append(f"key signatures {keys}, expected {key} at tick 0" + (f" and {lift[1]} later" if lift else ""))
    for track in band.tracks[1:]:
        if any(message.type in ("key_signature", "text") for message in track):
            problems.append("a role's track has a key signature or text of its own")

    starts = chord_starts(song)
    scale = roots.split()
    # The tempo track ends with the song, or up to a beat and a half later
    # while the final chord rings; the ending strikes a bar before the end.
    length = tick - tick % 7680
    ending = length - 1920 * 2
    for index, (tick, text) in enumerate(texts):
        root, suffix = split_name(text)
        lifted = lift_tick is not None and tick >= lift_tick
        here = lift[2].split() if lifted else scale
        up = lift[0] if lifted else 0
        if root not in here:
            problems.append(f"tick {tick}: '{text}' has a root outside {' '.join(here)}")
        if tick in starts:
            if pitch_class(root) != (starts[tick] + up) % 12:
                problems.append(f"tick {tick}: '{text}' over a chord on pitch class {starts[tick] % 12}")
        elif index == len(texts) - 1 and tick == ending:
            # The band's ending strikes the plain tonic in the last bar.
            if root != here[0] or suffix not in ("", "m"):
                problems.append(f"the ending at {tick} is '{text}', not the tonic")
        else:
            problems.append(f"tick {tick}: '{text}' where the song strikes no chord")
        if major_suffix is not None and suffix in ("", "6", "7", "add9") and index < len(texts) - 1:
            if suffix != major_suffix:
                problems.append(f"tick {tick}: '{text}' should end in '{major_suffix}'")
    sounding = [text for tick, text in texts if tick <= ending]
    if sounding:
        root, suffix = split_name(sounding[-1])
        tonic = (lift[2] if lift else roots).split()[0]
        if root != tonic or suffix not in ("", "m"):
            problems.append(f"the ending strikes the plain tonic, but '{sounding[-1]}' is named there")
    missing = sorted(t for t in starts if t not in {tick for tick, _ in texts} and t < ending)
    if any(tick > ending for tick, _ in texts):
        problems.append("a chord name after the ending's strike")
    if missing:
        problems.append(f"no chord name at ticks {missing[:5]}")
    if len({tick for tick, _ in texts}) != len(texts):
        problems.append("two chord names at one tick")
    for problem in problems:
        print(f"FAIL  {name}: {problem}")
    if not problems:
        print(f"ok    {name}: key {key}, {len(texts)} chord names")
    return not problems


def main():
    cli = sys.argv[1]
    work = tempfile.mkdtemp()
    try:
        results = [check(cli, work, case) for case in CASES]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
