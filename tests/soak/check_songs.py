"""Runs vorella-soak and reads a sample of its songs with mido, an independent MIDI reader.

    /usr/bin/python3 tests/soak/check_songs.py VORELLA_SOAK COUNT
"""
import os
import subprocess
import sys
import tempfile

import mido


def main():
    soak, count = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        result = subprocess.run([soak, count, "1", "--keep-songs", folder], capture_output=True, text=True)
        print(result.stdout, end="")
        if result.returncode != 0:
            sys.exit(result.returncode)
        names = sorted(os.listdir(folder))
        for name in names:
            song = mido.MidiFile(os.path.join(folder, name))
            assert song.type == 1 and song.ticks_per_beat == 960 and len(song.tracks) == 4, name
            ends = {sum(message.time for message in track) for track in song.tracks[1:]}
            assert len(ends) == 1, f"{name}: tracks end at {sorted(ends)}"
        print(f"mido read {len(names)} of the songs: four tracks each, ending together")


if __name__ == "__main__":
    main()
