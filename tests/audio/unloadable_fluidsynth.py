"""vorella-cli loads FluidSynth only for a WAV export: it starts and makes songs
without it, and with a FluidSynth that cannot be loaded only the export fails,
with a message saying what to install.

Usage: unloadable_fluidsynth.py VORELLA_CLI SONAME PACKAGE
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import mido

CLI = None
SONAME = None
PACKAGE = None


def run(*args, env_changes=None, unset=()):
    env = dict(os.environ)
    for name in unset:
        env.pop(name, None)
    env.update(env_changes or {})
    return subprocess.run([CLI, *args], capture_output=True, text=True, timeout=300, env=env)


class StartsWithoutFluidSynth(unittest.TestCase):
    def test_the_program_does_not_depend_on_fluidsynth(self):
        result = subprocess.run(["ldd", CLI], capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("libc.so", result.stdout)
        self.assertNotIn("libfluidsynth", result.stdout)

    def test_version_maps_no_fluidsynth(self):
        # LD_DEBUG=libs makes the system loader log every library it looks for
        # or loads, the program's dependencies and dlopen alike.
        result = run("--version", env_changes={"LD_DEBUG": "libs"})
        self.assertEqual(result.returncode, 0, result.stderr[-2000:])
        self.assertTrue(result.stdout.startswith("vorella-cli "), result.stdout)
        self.assertIn("calling init: ", result.stderr, "LD_DEBUG logged nothing")
        self.assertNotIn("libfluidsynth", result.stderr)


class UnloadableFluidSynth(unittest.TestCase):
    """A text file under FluidSynth's SONAME, found first through LD_LIBRARY_PATH."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vorella-unloadable-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.libraries = os.path.join(self.folder, "lib")
        os.mkdir(self.libraries)
        self.library = os.path.join(self.libraries, SONAME)
        with open(self.library, "w") as stand_in:
            stand_in.write("This file stands in for FluidSynth but is not a shared library.\n" * 16)
        self.env = {"LD_LIBRARY_PATH": self.libraries}

    def test_version_exits_0(self):
        result = run("--version", env_changes=self.env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith("vorella-cli "), result.stdout)

    def test_a_song_is_made_without_fluidsynth(self):
        work = os.path.join(self.folder, "song")
        result = run("--dir", work, "--seed", "1", "--quiet", env_changes=self.env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "seed 1\n")
        song = mido.MidiFile(os.path.join(work, "out.mid"))
        self.assertEqual(len(song.tracks), 4)

    def test_wav_export_fails_saying_what_to_install_and_leaves_no_file(self):
        # Without VORELLA_SOUNDFONT the SoundFont search asks FluidSynth first;
        # with it, the render is the first to need FluidSynth.
        for sound_font in (None, "/usr/share/sounds/sf2/TimGM6mb.sf2"):
            with self.subTest(VORELLA_SOUNDFONT=sound_font):
                work = os.path.join(self.folder, "wav-" + ("chosen" if sound_font else "found"))
                wav = os.path.join(work, "x.wav")
                env = dict(self.env, **({"VORELLA_SOUNDFONT": sound_font} if sound_font else {}))
                result = run("--dir", work, "--seed", "1", "--quiet", "--wav", wav,
                             env_changes=env, unset=("VORELLA_SOUNDFONT",))
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(
                    "\nvorella-cli: Playback and WAV export need the FluidSynth library (" + SONAME +
                    "), which could not be loaded: " + self.library + ": ", result.stderr)
                # Exit 1 says which files are in place: the song, not the WAV.
                self.assertTrue(
                    result.stderr.endswith(". Install it with: sudo apt-get install " + PACKAGE +
                                           ", then start Vorella again.\nThe song was written to " +
                                           os.path.join(work, "out.mid") + "; the WAV file " + wav +
                                           " was not written.\n"), result.stderr)
                left = os.listdir(work)
                self.assertIn("out.mid", left)
                self.assertNotIn("x.wav", left)
                self.assertNotIn("x.wav.partial", left)

    def test_the_export_is_what_looks_for_fluidsynth(self):
        # The same loader log that shows --version maps no FluidSynth shows the
        # export trying the stand-in.
        result = run("--version", env_changes=dict(self.env, LD_DEBUG="libs"))
        self.assertEqual(result.returncode, 0)
        self.assertNotIn(SONAME, result.stderr)
        work = os.path.join(self.folder, "traced")
        result = run("--dir", work, "--seed", "1", "--quiet", "--wav", os.path.join(work, "x.wav"),
                     env_changes=dict(self.env, LD_DEBUG="libs"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("trying file=" + self.library, result.stderr)


if __name__ == "__main__":
    CLI, SONAME, PACKAGE = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main(verbosity=2)
