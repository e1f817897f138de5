#!/usr/bin/env python3
"""Makes short songs with --lead-sheet and reads the MusicXML back with
xml.etree beside the song's own out.mid (and out-band.mid) read with mido:
every melody note at its time with its length (tied pieces summed), rests
filling the gaps, written values matching their durations, one chord symbol
per chord change with its root, a rehearsal mark at every section, double
bars between sections and a final barline, key, clef and tempo.

    tests/export/lead_sheet_check.py VORELLA_CLI [--musescore]

With --musescore, MuseScore 3 (mscore3) also imports every lead sheet and
renders it to PDF; any line it prints about the file (a schema failure, a
duration it disagrees with, a missing instrument) fails. Exits 77 when
mscore3 is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import mido

TICKS_PER_SIXTEENTH = 240
STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
VALUES = {"whole": 16, "half": 8, "quarter": 4, "eighth": 2, "16th": 1}
TRIADS = {(4, 7): "major", (3, 7): "minor", (3, 6): "diminished", (4, 8): "augmented"}

# name | arguments | fifths, mode | clef (sign, line, octave change) | title
CASES = [
    ("C_harmonic_tenor", "--seed 3 --minor --harmonic --key C --row Intro:1 --row Verse:2 --row Chorus:2",
     (-3, "minor"), ("G", "2", "-1"), "Indifferent"),
    ("Bb_major_soprano_songwriter",
     "--seed 4 --key Bb --range soprano --composer songwriter --emotions calm,joy --tempo 96 "
     "--row Verse:2 --row Chorus:2 --row None:3 --row Outro:1",
     (-2, "major"), ("G", "2", None), "Calm, Joy"),
    ("E_major_bass", "--seed 5 --key E --range bass --emotions 1,2,3,4,5 --row Intro:1 --row Chorus:1.5 --row Bridge:0",
     (4, "major"), ("F", "4", None), None),
    ("F_major_alto_blues_band", "--seed 6 --key F --range alto --band --genre blues", (-1, "major"), ("G", "2", None),
     None),
]

SECTION_NAMES = {"intro": "Intro", "verse": "Verse", "prechorus": "PreChorus", "chorus": "Chorus",
                 "bridge": "Bridge", "outro": "Outro"}


def sections_of_rows(arguments):
    """(start in sixteenths, name) of every section the --row options make."""
    sections = []
    start = 0
    words = arguments.split()
    for index, word in enumerate(words):
        if word != "--row":
            continue
        kind, count = words[index + 1].split(":")
        # A count is rounded half up: 1.5 gives 2 blocks.
        blocks = int(float(count) + 0.5) if float(count) > 0 else 0
        if kind.lower() == "none" or blocks == 0:
            continue
        sections.append((start, SECTION_NAMES[kind.lower()]))
        start += blocks * 32
    return sections


def track_notes(track):
    """(start, length, pitch) in sixteenths of every note of a track."""
    notes = []
    sounding = {}
    tick = 0
    for message in track:
        tick += message.time
        if message.type == "note_on" and message.velocity > 0:
            sounding[message.note] = tick
        elif message.type in ("note_on", "note_off") and message.note in sounding:
            start = sounding.pop(message.note)
            notes.append((start // TICKS_PER_SIXTEENTH, (tick - start) // TICKS_PER_SIXTEENTH, message.note))
    return sorted(notes)


def chords_of_song(song):
    """Start in sixteenths -> the pitches struck there by the chord track."""
    chords = {}
    for start, _, pitch in track_notes(song.tracks[2]):
        chords.setdefault(start, []).append(pitch)
    return chords


def texts_of_band(band, kind):
    found = []
    tick = 0
    for message in band.tracks[0]:
        tick += message.time
        if message.type == kind:
            found.append((tick // TICKS_PER_SIXTEENTH, message.text))
    return found


def pitch_of(pitch):
    step = pitch.findtext("step")
    alter = int(pitch.findtext("alter", "0"))
    octave = int(pitch.findtext("octave"))
    return 12 * (octave + 1) + STEPS[step] + alter


def read_sheet(path, problems):
    """Everything the lead sheet says, as positions in sixteenths."""
    root = ElementTree.parse(path).getroot()
    sheet = {"notes": [], "harmonies": [], "rehearsals": [], "barlines": [], "measures": 0}
    sheet["title"] = root.findtext("work/work-title")
    sheet["fifths"] = root.findtext("part/measure/attributes/key/fifths")
    sheet["mode"] = root.findtext("part/measure/attributes/key/mode")
    clef = root.find("part/measure/attributes/clef")
    sheet["clef"] = (clef.findtext("sign"), clef.findtext("line"), clef.findtext("clef-octave-change"))
    sound = root.find("part/measure/direction/sound")
    sheet["tempo"] = sound.get("tempo") if sound is not None else None
    sheet["metronome"] = root.findtext("part/measure/direction/direction-type/metronome/per-minute")
    if root.get("version") != "3.1" or root.tag != "score-partwise":
        problems.append(f"the root is {root.tag} version {root.get('version')}")
    parts = root.findall("part")
    if len(parts) != 1:
        problems.append(f"{len(parts)} parts")
    position = 0
    open_note = None
    for number, measure in enumerate(parts[0].findall("measure"), start=1):
        sheet["measures"] = number
        if measure.get("number") != str(number):
            problems.append(f"measure {number} is numbered {measure.get('number')}")
        begin = (number - 1) * 16
        position = begin
        for element in measure:
            if element.tag == "direction":
                mark = element.findtext("direction-type/rehearsal")
                if mark is not None:
                    sheet["rehearsals"].append((position, mark))
            elif element.tag == "harmony":
                step = element.findtext("root/root-step")
                alter = int(element.findtext("root/root-alter", "0"))
                kind = element.find("kind")
                name = step + ("#" * alter if alter > 0 else "b" * -alter) + (kind.get("text") or "")
                sheet["harmonies"].append((position, (STEPS[step] + alter) % 12, kind.text, name))
            elif element.tag == "note":
                duration = int(element.findtext("duration"))
                written = element.findtext("type")
                rest = element.find("rest")
                if written is None:
                    if rest is None or rest.get("measure") != "yes" or duration != 16:
                        problems.append(f"measure {number}: a note without a type")
                else:
                    value = VALUES[written] * (3 if element.find("dot") is not None else 2) // 2
                    if value != duration:
                        problems.append(f"measure {number}: a {written} of {duration} sixteenths")
                ties = {tie.get("type") for tie in element.findall("tie")}
                tied = {tie.get("type") for tie in element.findall("notations/tied")}
                if ties != tied:
                    problems.append(f"measure {number}: tie {ties} but tied {tied}")
                if rest is not None:
                    if open_note is not None:
                        problems.append(f"measure {number}: a rest inside a tied note")
                        open_note = None
                else:
                    pitch = pitch_of(element.find("pitch"))
                    if "stop" in ties:
                        if open_note is None or open_note[2] != pitch or open_note[0] + open_note[1] != position:
                            problems.append(f"measure {number}: a tie from nothing at {position}")
                            open_note = [position, duration, pitch]
                        else:
                            open_note[1] += duration
                    else:
                        if open_note is not None:
                            problems.append(f"measure {number}: a tie into a new note at {position}")
                        open_note = [position, duration, pitch]
                    if "start" not in ties:
                        sheet["notes"].append(tuple(open_note))
                        open_note = None
                position += duration
            elif element.tag == "barline":
                sheet["barlines"].append((number, element.get("location"), element.findtext("bar-style")))
        if position - begin != 16:
            problems.append(f"measure {number} holds {position - begin} sixteenths, not 16")
    if open_note is not None:
        problems.append("the last note is tied into nothing")
    return sheet


def check(cli, work, case, musescore):
    name, arguments, key, clef, title = case
    folder = os.path.join(work, name)
    sheet_file = os.path.join(folder, "song.musicxml")
    subprocess.run([cli, "--dir", folder, "--quiet", "--lead-sheet", sheet_file, *arguments.split()], check=True,
                   stderr=subprocess.DEVNULL)
    problems = []
    sheet = read_sheet(sheet_file, problems)
    song = mido.MidiFile(os.path.join(folder, "out.mid"))
    band_file = os.path.join(folder, "out-band.mid")
    band = mido.MidiFile(band_file) if "--band" in arguments else None
    length = sheet["measures"] * 16

    melody = track_notes(song.tracks[3])
    if sheet["notes"] != melody:
        missing = [note for note in melody if note not in sheet["notes"]]
        extra = [note for note in sheet["notes"] if note not in melody]
        problems.append(f"melody: {len(missing)} notes missing ({missing[:3]}), {len(extra)} not in the song "
                        f"({extra[:3]})")
    if melody and melody[-1][0] + melody[-1][1] > length:
        problems.append("the sheet ends before the melody")

    chords = chords_of_song(song)
    if band is not None:
        expected = texts_of_band(band, "text")
        got = [(position, text) for position, _, _, text in sheet["harmonies"]]
        if got != expected:
            problems.append(f"chord symbols {got[:4]}... against the band's {expected[:4]}...")
        sections = texts_of_band(band, "marker")
    else:
        expected = sorted(start for start in chords if start < length)
        got = [position for position, _, _, _ in sheet["harmonies"]]
        if got != expected:
            problems.append(f"chord symbols at {got[:6]}... against chord changes at {expected[:6]}...")
        for position, root, kind, text in sheet["harmonies"]:
            pitches = chords.get(position)
            if not pitches:
                continue
            low = min(pitches)
            classes = sorted({(pitch - low) % 12 for pitch in pitches})
            if root != low % 12 or TRIADS.get(tuple(classes[1:])) != kind:
                problems.append(f"'{text}' ({kind}) at {position} over {sorted(pitches)}")
        sections = sections_of_rows(arguments)

    if sheet["rehearsals"] != sections:
        problems.append(f"rehearsal marks {sheet['rehearsals']} against sections {sections}")
    expected_bars = [(start // 16, "right", "light-light") for start, _ in sections if start > 0]
    expected_bars.append((sheet["measures"], "right", "light-heavy"))
    if sheet["barlines"] != expected_bars:
        problems.append(f"barlines {sheet['barlines']} against {expected_bars}")
    if (int(sheet["fifths"]), sheet["mode"]) != key:
        problems.append(f"key {sheet['fifths']} {sheet['mode']}, expected {key}")
    if sheet["clef"] != clef:
        problems.append(f"clef {sheet['clef']}, expected {clef}")
    tempo = str(mido.tempo2bpm(next(m.tempo for m in song.tracks[0] if m.type == "set_tempo")))
    if sheet["tempo"] is None or float(sheet["tempo"]) != float(tempo) or sheet["metronome"] != sheet["tempo"]:
        problems.append(f"tempo {sheet['tempo']} (mark {sheet['metronome']}), the song's {tempo}")
    if title is not None and sheet["title"] != title:
        problems.append(f"title '{sheet['title']}', expected '{title}'")
    if not sheet["title"]:
        problems.append("no title")

    if musescore:
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        pdf = os.path.join(folder, "song.pdf")
        result = subprocess.run([musescore, "-o", pdf, sheet_file], capture_output=True, text=True, timeout=300,
                                env=environment, cwd=folder)
        noise = re.compile(r"^(QStandardPaths: |convert <|\s*to <|\.\.\. success!|$)")
        said = [line for line in (result.stdout + result.stderr).splitlines() if not noise.match(line)]
        if said:
            problems.append(f"MuseScore 3 said: {said[:5]}")
        if result.returncode != 0 or not os.path.exists(pdf) or os.path.getsize(pdf) < 1000:
            problems.append(f"MuseScore 3 wrote no PDF (exit {result.returncode})")

    for problem in problems:
        print(f"FAIL  {name}: {problem}")
    if not problems:
        print(f"ok    {name}: {sheet['measures']} measures, {len(melody)} notes, {len(sheet['harmonies'])} chord "
              f"symbols, {len(sections)} sections" + (", MuseScore 3 imported it silently" if musescore else ""))
    return not problems


def main():
    cli = os.path.realpath(sys.argv[1])
    musescore = None
    if "--musescore" in sys.argv[2:]:
        musescore = shutil.which("mscore3") or shutil.which("musescore3")
        if not musescore:
            print("SKIP  mscore3 is not installed (apt-get install musescore3)")
            return 77
    work = tempfile.mkdtemp()
    try:
        results = [check(cli, work, case, musescore) for case in CASES]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
