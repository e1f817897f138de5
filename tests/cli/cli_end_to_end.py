"""Runs vorella-cli as a user would and reads its out.mid back with mido."""

import array
import fcntl
import time
import os
import subprocess
import sys
import tempfile
import unittest
import wave

import mido

CLI = None
BLOCK_TICKS = 7680


def run(folder, *args):
    return subprocess.run([CLI, "--dir", folder, *args], capture_output=True, text=True, timeout=300)


def track_end_ticks(song):
    return [sum(message.time for message in track) for track in song.tracks]


def notes_between(track, start, end):
    """(tick, note) of the notes that start from start to end."""
    tick, found = 0, []
    for message in track:
        tick += message.time
        if message.type == "note_on" and message.velocity and start <= tick < end:
            found.append((tick, message.note))
    return found


class DefaultSong(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="vorella-cli-")
        cls.result = run(cls.folder, "--seed", "1")
        cls.song = mido.MidiFile(os.path.join(cls.folder, "out.mid"))

    def test_exit_status_and_seed(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        self.assertIn("seed 1", self.result.stderr)
        self.assertIn(os.path.join(self.folder, "out.mid"), self.result.stderr)

    def test_summary_then_empty_line_then_report(self):
        out = self.result.stdout
        summary = "Items Selected:  90,\nAverage = 90\nAverage Emotion:  Indifferent   "
        self.assertTrue(out.startswith(summary + "\n\nMeasure: 1 & 2\tDrum 0 : "), out[:200])
        block_lines = [line for line in out.split("\n") if line.startswith("Measure: ")]
        self.assertEqual(len(block_lines), 38)
        self.assertTrue(block_lines[-1].startswith("Measure: 75 & 76\tDrum 5 : "))
        self.assertIn("         Chord Layout for entire song \n", out)
        self.assertIn("\n        * INTRO * \n->", out)
        self.assertIn("\n        * OUTRO * \n->", out)

    def test_four_tracks_division_and_tempo(self):
        self.assertEqual(self.song.type, 1)
        self.assertEqual(self.song.ticks_per_beat, 960)
        self.assertEqual(len(self.song.tracks), 4)
        tempos = [m.tempo for m in self.song.tracks[0] if m.type == "set_tempo"]
        self.assertEqual(tempos, [500000])
        names = [next(m.name for m in track if m.type == "track_name") for track in self.song.tracks[1:]]
        self.assertEqual(names, ["Drums", "Chords", "Melody"])

    def test_instrument_tracks_end_together_after_thirty_eight_blocks(self):
        self.assertEqual(track_end_ticks(self.song)[1:], [38 * BLOCK_TICKS] * 3)

    def test_channels_and_programs(self):
        drums, chords, melody = self.song.tracks[1:]
        self.assertEqual({m.channel for m in drums if m.type == "note_on"}, {9})
        self.assertEqual({m.channel for m in chords if m.type == "note_on"}, {0})
        self.assertEqual({m.channel for m in melody if m.type == "note_on"}, {1})
        self.assertIn(11, [m.program for m in melody if m.type == "program_change"])

    def test_every_note_is_switched_off(self):
        for track in self.song.tracks[1:]:
            sounding = {}
            for message in track:
                if message.type == "note_on":
                    key = (message.channel, message.note)
                    sounding[key] = sounding.get(key, 0) + (1 if message.velocity else -1)
            self.assertTrue(all(count <= 0 for count in sounding.values()), track.name)

    def test_the_melody_stays_in_the_tenor_range(self):
        notes = [m.note for m in self.song.tracks[3] if m.type == "note_on" and m.velocity]
        self.assertTrue(notes)
        self.assertTrue(all(48 <= note <= 67 for note in notes), sorted(set(notes)))


class Repeatability(unittest.TestCase):
    def test_the_same_seed_gives_byte_identical_files(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            self.assertEqual(run(a, "--seed", "1", "--quiet").returncode, 0)
            self.assertEqual(run(b, "--seed", "1", "--quiet").returncode, 0)
            with open(os.path.join(a, "out.mid"), "rb") as fa, open(os.path.join(b, "out.mid"), "rb") as fb:
                self.assertEqual(fa.read(), fb.read())

    def test_tempo_reaches_the_conductor_track(self):
        with tempfile.TemporaryDirectory() as folder:
            self.assertEqual(run(folder, "--seed", "2", "--tempo", "100", "--quiet").returncode, 0)
            song = mido.MidiFile(os.path.join(folder, "out.mid"))
            self.assertEqual([m.tempo for m in song.tracks[0] if m.type == "set_tempo"], [600000])


class Requests(unittest.TestCase):
    """Tracks end together and notes stay in the voice for many kinds of request."""

    CASES = [
        ["--key", "A", "--minor", "--range", "soprano"],
        ["--key", "G#/Ab", "--minor", "--harmonic", "--range", "bass"],
        ["--key", "Eb", "--range", "alto", "--emotions", "0,150", "--average"],
        ["--emotions", "suicidal", "--row", "Verse:2.5", "--row", "Verse:3", "--row", "None:abc",
         "--row", "Chorus:0", "--row", "Outro:1"],
        ["--emotions", "euphoria,joy,rage", "--row", "Intro:1", "--row", "Bridge:7", "--row", "Outro:2"],
        ["--activity", "50,50,50,50,50,50", "--row", "Chorus:4", "--row", "Chorus:6", "--row", "Chorus:1"],
    ]
    RANGES = {"soprano": (60, 81), "alto": (55, 74), "tenor": (48, 67), "bass": (40, 60)}

    def test_requests(self):
        for seed in range(1, 4):
            for case in self.CASES:
                with self.subTest(seed=seed, case=case), tempfile.TemporaryDirectory() as folder:
                    result = run(folder, "--seed", str(seed), "--quiet", *case)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    song = mido.MidiFile(os.path.join(folder, "out.mid"))
                    ends = track_end_ticks(song)[1:]
                    self.assertEqual(len(set(ends)), 1, ends)
                    self.assertEqual(ends[0] % BLOCK_TICKS, 0)
                    voice = case[case.index("--range") + 1] if "--range" in case else "tenor"
                    low, high = self.RANGES[voice]
                    notes = [m.note for m in song.tracks[3] if m.type == "note_on" and m.velocity]
                    self.assertTrue(all(low <= n <= high for n in notes), (voice, sorted(set(notes))))


class Failures(unittest.TestCase):
    def assert_no_song(self, args, status, text):
        with tempfile.TemporaryDirectory() as folder:
            result = run(folder, "--seed", "1", *args)
            self.assertEqual(result.returncode, status, result.stderr)
            self.assertIn(text, result.stderr)
            self.assertFalse(os.path.exists(os.path.join(folder, "out.mid")))
            return result

    def test_nothing_selected(self):
        result = self.assert_no_song(["--emotions", ""], 1, "no emotion is selected")
        self.assertEqual(result.stdout, "Items Selected:  NONE!\n\nERROR!  Please select an Emotion.")

    def test_count_that_is_not_a_number(self):
        self.assert_no_song(["--row", "Intro:2", "--row", "Chorus:abc"], 1,
                            "Row 2 (Chorus): 'abc' is not a number.")

    def test_too_many_blocks(self):
        self.assert_no_song(["--row", "Verse:1001"], 1,
                            "The arrangement asks for 1001 blocks; a song holds at most 1000.")

    def test_option_values_out_of_range(self):
        for args in (["--tempo", "20"], ["--tempo", "321"], ["--key", "H"], ["--range", "baritone"],
                     ["--emotions", "151"], ["--activity", "1,2,3"], ["--row", "Hook:2"],
                     ["--keep-chords", "refrain"], ["--no-such-option"]):
            with self.subTest(args=args):
                result = self.assert_no_song(args, 2, "vorella-cli --help")
                self.assertEqual(len(result.stderr.strip().split("\n")), 2, result.stderr)

    def test_a_folder_in_place_of_the_song(self):
        with tempfile.TemporaryDirectory() as folder:
            os.mkdir(os.path.join(folder, "out.mid"))  # a folder where the song should go
            result = run(folder, "--seed", "1", "--quiet")
            self.assertEqual(result.returncode, 1)
            self.assertIn("out.mid' is a folder, not a regular file", result.stderr)
            self.assertTrue(os.path.isdir(os.path.join(folder, "out.mid")))
            # Nothing is written when one of the song's files cannot be.
            self.assertFalse(os.path.exists(os.path.join(folder, "drum.dat")))


class SharedFolder(unittest.TestCase):
    def test_a_run_waits_for_another_and_then_gives_up_with_a_message(self):
        with tempfile.TemporaryDirectory() as folder:
            self.assertEqual(run(folder, "--seed", "1", "--quiet").returncode, 0)
            with open(os.path.join(folder, "out.mid"), "rb") as handle:
                before = handle.read()
            # Another Vorella holds the folder's lock the whole time.
            with open(os.path.join(folder, ".vorella.lock"), "a") as lock:
                fcntl.flock(lock, fcntl.LOCK_EX)
                started = time.monotonic()
                result = run(folder, "--seed", "2", "--quiet")
                waited = time.monotonic() - started
            self.assertEqual(result.returncode, 1)
            self.assertIn("Another Vorella is making a song in '" + folder + "'", result.stderr)
            self.assertGreater(waited, 2.0)
            with open(os.path.join(folder, "out.mid"), "rb") as handle:
                self.assertEqual(handle.read(), before)

    def test_control_characters_in_a_count_are_shown_escaped(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run(folder, "--row", "Chorus:4\x1b[2J\n")
            self.assertEqual(result.returncode, 1)
            self.assertIn("'4\\x1B[2J\\n' is not a number.", result.stderr)
            self.assertNotIn("\x1b", result.stderr)


class KeepFiles(unittest.TestCase):
    VERSE = (2 * BLOCK_TICKS, 6 * BLOCK_TICKS)    # first Verse of the default arrangement
    CHORUS = (12 * BLOCK_TICKS, 16 * BLOCK_TICKS)  # first Chorus

    def two_songs(self, folder, *keep):
        songs = []
        for seed in ("11", "12"):
            self.assertEqual(run(folder, "--seed", seed, "--quiet", *keep).returncode, 0)
            songs.append(mido.MidiFile(os.path.join(folder, "out.mid")))
        return songs

    def test_kept_verse_chords_come_back_in_the_next_song(self):
        with tempfile.TemporaryDirectory() as folder:
            first, second = self.two_songs(folder, "--keep-chords", "verse")
            self.assertEqual(notes_between(first.tracks[2], *self.VERSE),
                             notes_between(second.tracks[2], *self.VERSE))
            # Unkept kinds draw anew: the Chorus chords differ for these seeds.
            self.assertNotEqual(notes_between(first.tracks[2], *self.CHORUS),
                                notes_between(second.tracks[2], *self.CHORUS))

    def test_kept_chorus_melody_comes_back_in_the_next_song(self):
        with tempfile.TemporaryDirectory() as folder:
            first, second = self.two_songs(folder, "--keep-melody", "chorus", "--keep-chords", "chorus")
            self.assertEqual(notes_between(first.tracks[3], *self.CHORUS),
                             notes_between(second.tracks[3], *self.CHORUS))
            self.assertNotEqual(notes_between(first.tracks[3], *self.VERSE),
                                notes_between(second.tracks[3], *self.VERSE))


class WavExport(unittest.TestCase):
    def test_wav_of_the_default_song(self):
        with tempfile.TemporaryDirectory() as folder:
            wav_path = os.path.join(folder, "song.wav")
            result = run(folder, "--seed", "3", "--quiet", "--wav", wav_path)
            if "no audio export" in result.stderr:
                self.skipTest("built without audio")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertFalse(os.path.exists(wav_path + ".partial"))
            with wave.open(wav_path) as audio:
                self.assertEqual(audio.getframerate(), 44100)
                self.assertEqual(audio.getnchannels(), 2)
                self.assertEqual(audio.getsampwidth(), 2)
                seconds = audio.getnframes() / audio.getframerate()
                samples = array.array("h", audio.readframes(audio.getnframes()))
            # 38 blocks of eight beats at 120 beats per minute, and a short tail.
            self.assertAlmostEqual(seconds, 38 * 8 * 0.5, delta=2.0)
            self.assertGreaterEqual(seconds, 38 * 8 * 0.5)
            peak = max(abs(min(samples)), max(samples))
            self.assertGreater(peak, 3000, "silent")
            self.assertLess(peak, 32767, "clipped")
            # Sound all through the song, not only at its start.
            second = 2 * 44100
            for at in (10, 75, 140):
                window = samples[at * second:(at + 1) * second]
                self.assertGreater(max(abs(v) for v in window), 500, f"silent at {at} s")

    def test_count_in_and_metronome_reach_the_wav_only(self):
        seconds = {}
        songs = {}
        for name, clicks in (("plain", []), ("clicked", ["--count-in", "--metronome"])):
            with tempfile.TemporaryDirectory() as folder:
                wav_path = os.path.join(folder, "song.wav")
                result = run(folder, "--seed", "3", "--quiet", "--row", "Intro:1", "--tempo", "240",
                             "--wav", wav_path, *clicks)
                if "no audio export" in result.stderr:
                    self.skipTest("built without audio")
                self.assertEqual(result.returncode, 0, result.stderr)
                with wave.open(wav_path) as audio:
                    seconds[name] = audio.getnframes() / audio.getframerate()
                with open(os.path.join(folder, "out.mid"), "rb") as f:
                    songs[name] = f.read()
        # One bar of four beats at 240 beats per minute.
        self.assertAlmostEqual(seconds["clicked"] - seconds["plain"], 1.0, delta=0.01)
        self.assertEqual(songs["clicked"], songs["plain"], "the clicks reached out.mid")

    def test_unwritable_wav_path(self):
        with tempfile.TemporaryDirectory() as folder:
            wav_path = os.path.join(folder, "no-such-folder", "song.wav")
            result = run(folder, "--seed", "3", "--quiet", "--row", "Intro:1", "--wav", wav_path)
            if "no audio export" in result.stderr:
                self.skipTest("built without audio")
            self.assertEqual(result.returncode, 1)
            self.assertIn("no-such-folder", result.stderr)


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main(verbosity=2)
