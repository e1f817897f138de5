"""vorella-cli --wav tried as a hostile or careless user would: concurrent
exports to one path, an export while another run writes the same working
folder, killed exports, links, FIFOs and devices in the WAV's place, as root
and as an ordinary user.

Usage: wav_export.py VORELLA_CLI [ROUNDS]   (ROUNDS of each concurrent trial, default 10)
"""

import os
import random
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

CLI = None
ROUNDS = 10
SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
# A short song, so that many rounds stay quick.
SHORT = ["--quiet", "--row", "Intro:1", "--tempo", "320"]
ENV = dict(os.environ, VORELLA_SOUNDFONT=SOUNDFONT)


def cli(folder, seed, *args, user=None):
    command = [CLI, "--dir", folder, "--seed", str(seed), *SHORT, *args]
    if user:
        command = ["setpriv", "--reuid=" + user, "--regid=nogroup", "--clear-groups", *command]
    return command


def run(folder, seed, *args, user=None):
    return subprocess.run(cli(folder, seed, *args, user=user), capture_output=True, text=True, timeout=60, env=ENV)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def temporaries(folder):
    return [name for name in os.listdir(folder) if name.startswith(".vorella-") and name != ".vorella.lock"]


class Exports(unittest.TestCase):
    """Every WAV is the song of its own run, whatever else runs at the time."""

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="vorella-wav-")
        # The WAV each seed makes when it runs alone.
        cls.reference = {}
        for seed in range(1, 5):
            folder = os.path.join(cls.root, "alone-%d" % seed)
            os.mkdir(folder)
            result = run(folder, seed, "--wav", os.path.join(folder, "song.wav"))
            assert result.returncode == 0, result.stderr
            cls.reference[seed] = read(os.path.join(folder, "song.wav"))
        assert len(set(cls.reference.values())) == 4, "two seeds made the same WAV"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_a_wav_is_the_same_song_every_time(self):
        folder = os.path.join(self.root, "again")
        os.mkdir(folder)
        self.assertEqual(run(folder, 1, "--wav", os.path.join(folder, "song.wav")).returncode, 0)
        self.assertEqual(read(os.path.join(folder, "song.wav")), self.reference[1])

    def test_concurrent_exports_to_one_path(self):
        target_folder = os.path.join(self.root, "shared")
        os.mkdir(target_folder)
        target = os.path.join(target_folder, "song.wav")
        for round_ in range(ROUNDS):
            runs = []
            for seed in range(1, 5):
                folder = os.path.join(self.root, "concurrent-%d" % seed)
                os.makedirs(folder, exist_ok=True)
                runs.append(subprocess.Popen(cli(folder, seed, "--wav", target), env=ENV,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE))
            for process in runs:
                _, err = process.communicate(timeout=60)
                self.assertEqual(process.returncode, 0, err)
            self.assertIn(read(target), self.reference.values(), "round %d: a spliced or foreign WAV" % round_)
            self.assertEqual(temporaries(target_folder), [], "round %d" % round_)

    def test_an_export_while_another_run_writes_the_folder(self):
        folder = os.path.join(self.root, "busy")
        os.mkdir(folder)
        for round_ in range(ROUNDS):
            wav = os.path.join(self.root, "busy-%d.wav" % round_)
            exporting = subprocess.Popen(cli(folder, 1, "--wav", wav), env=ENV,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            # Others make their songs in the same folder while it renders.
            others = [subprocess.Popen(cli(folder, seed), env=ENV, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL) for seed in (2, 3)]
            _, err = exporting.communicate(timeout=60)
            for other in others:
                other.wait(timeout=60)
            self.assertEqual(exporting.returncode, 0, err)
            self.assertEqual(read(wav), self.reference[1], "round %d: the WAV holds another run's song" % round_)
            os.unlink(wav)

    def test_killed_exports_leave_nothing_once_the_next_has_started(self):
        folder = os.path.join(self.root, "killed")
        os.mkdir(folder)
        target = os.path.join(folder, "song.wav")
        randomness = random.Random(19)
        for round_ in range(ROUNDS):
            process = subprocess.Popen(cli(folder, 1 + round_ % 4, "--wav", target), env=ENV,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(randomness.uniform(0.0, 0.6))
            process.send_signal(signal.SIGKILL)
            process.wait()
        result = run(folder, 2, "--wav", target)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(temporaries(folder), [])
        self.assertEqual(sorted(n for n in os.listdir(folder) if n.endswith(".wav") or ".wav" in n), ["song.wav"])
        self.assertEqual(read(target), self.reference[2])

    def test_the_band_is_rendered_with_band(self):
        folder = os.path.join(self.root, "band")
        os.mkdir(folder)
        wav = os.path.join(folder, "band.wav")
        result = run(folder, 1, "--band", "--wav", wav)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotEqual(read(wav), self.reference[1], "--band --wav rendered the plain song")


class Hostile(unittest.TestCase):
    """Links, FIFOs and devices in the WAV's place, as root and as nobody."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="vorella-hostile-")
        os.chmod(self.folder, 0o1777)  # sticky and shared, like /tmp
        # Each user makes its songs in a working folder of its own.
        self.work = {}
        for user in self.users():
            self.work[user] = os.path.join(self.folder, "work-%s" % (user or "root"))
            os.mkdir(self.work[user])
            if user:
                shutil.chown(self.work[user], user)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def users(self):
        users = [None]
        if os.geteuid() == 0 and shutil.which("setpriv"):
            users.append("nobody")
        return users

    def victim(self, user):
        """A file of the exporting user that a link planted by someone else points to."""
        path = os.path.join(self.folder, "victim-%s" % (user or "root"))
        with open(path, "wb") as f:
            f.write(b"victim")
        if user:
            shutil.chown(path, user)
        return path

    def export(self, target, user):
        return run(self.work[user], 1, "--wav", target, user=user)

    def test_a_link_in_the_wavs_place_is_refused(self):
        for user in self.users():
            with self.subTest(user=user):
                victim = self.victim(user)
                target = os.path.join(self.folder, "x-%s.wav" % user)
                os.symlink(victim, target)
                result = self.export(target, user)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("symbolic link", result.stderr)
                self.assertEqual(read(victim), b"victim")
                self.assertTrue(os.path.islink(target))

    def test_links_where_temporaries_once_stood_are_not_followed(self):
        for user in self.users():
            with self.subTest(user=user):
                victim = self.victim(user)
                target = os.path.join(self.folder, "y-%s.wav" % user)
                os.symlink(victim, target + ".render")
                os.symlink(victim, target + ".partial")
                result = self.export(target, user)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(read(victim), b"victim")
                self.assertFalse(os.path.islink(target))
                self.assertEqual(read(target)[:4], b"RIFF")

    def test_a_fifo_in_the_wavs_place_is_refused_at_once(self):
        for user in self.users():
            with self.subTest(user=user):
                target = os.path.join(self.folder, "z-%s.wav" % user)
                os.mkfifo(target)
                os.chmod(target, 0o666)
                result = self.export(target, user)  # run() times out instead of hanging
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("FIFO", result.stderr)
                self.assertTrue(stat.S_ISFIFO(os.lstat(target).st_mode))

    def test_a_device_is_refused_and_stays_a_device(self):
        for user in self.users():
            with self.subTest(user=user):
                result = self.export("/dev/full", user)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("device", result.stderr)
                self.assertTrue(stat.S_ISCHR(os.lstat("/dev/full").st_mode))

    def test_another_users_file_in_a_sticky_folder_is_not_replaced(self):
        if "nobody" not in self.users():
            self.skipTest("needs root to act as a second user")
        target = os.path.join(self.folder, "roots.wav")
        with open(target, "wb") as f:
            f.write(b"root's")
        os.chmod(target, 0o666)  # even writable for all: the folder is sticky
        result = self.export(target, "nobody")
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(read(target), b"root's")
        self.assertEqual(temporaries(self.folder), [])


if __name__ == "__main__":
    CLI = sys.argv[1]
    if len(sys.argv) > 2:
        ROUNDS = int(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
