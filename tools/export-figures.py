#!/usr/bin/env python3
"""The export's figures: loudness and true peak, stems, and speed against fluidsynth -F.

    tools/export-figures.py CLI [--seeds N] [--speed-runs K] [--soundfont SF]... [--work DIR]

Renders the plain song and the band of seeds 1..N with every SoundFont given
(default: the General MIDI ones the set-up installs) at -16 and -14 LUFS and
measures each WAV with libebur128 (integrated loudness, true peak). Then
writes the band of seed 1 with its seven stems and checks that they sum to
the mix. Last, times side by side, K interleaved rounds of: fluidsynth -F of
out-band.mid, vorella-cli --wav of the same band (the mix alone), and
vorella-cli --wav --stems (the whole export); prints the medians and ratios.
Use a release build. Exit status 1 when a figure misses its target.
"""
import argparse
import array
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from loudness_meter import Loudness, read_wav  # noqa: E402

FONTS = ["/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
         "/usr/share/sounds/sf3/MuseScore_General.sf3"]


results = []


def figure(name, value, target, ok, unit=""):
    results.append(ok)
    print(f"{'PASS' if ok else 'FAIL'}  {name:<66} {value:8.2f}{unit}   target {target}")


def run(cli, folder, seed, band, font, extra):
    os.makedirs(folder, exist_ok=True)
    environment = dict(os.environ, VORELLA_SOUNDFONT=font) if font else dict(os.environ)
    done = subprocess.run([cli, "--dir", folder, "--quiet", "--seed", str(seed), *(["--band"] if band else []),
                           *extra], capture_output=True, text=True, timeout=900, env=environment)
    if done.returncode != 0:
        print(f"vorella-cli failed: {done.stderr}", file=sys.stderr)
        sys.exit(2)


def loudness_figures(cli, work, seeds, fonts, meter, targets):
    for target in targets:
        hits = 0
        total = 0
        worst_peak = -200.0
        for font in fonts:
            for seed in range(1, seeds + 1):
                for band in (False, True):
                    folder = os.path.join(work, f"loud{target:g}")
                    wav = os.path.join(folder, "song.wav")
                    run(cli, folder, seed, band, font, ["--wav", wav, "--loudness", str(target)])
                    level, peak = meter.measure(*read_wav(wav))
                    total += 1
                    ok = abs(level - target) <= 0.5 and peak <= -1.0
                    hits += ok
                    worst_peak = max(worst_peak, peak)
                    print(f"{'ok  ' if ok else 'miss'}  {os.path.basename(os.path.realpath(font))} seed {seed} "
                          f"{'band' if band else 'song'} at {target:g}: {level:.2f} LUFS, {peak:.2f} dBTP", flush=True)
                    shutil.rmtree(folder, ignore_errors=True)
        figure(f"exports at {target:g} +- 0.5 LUFS and <= -1 dBTP ({total} exports)", 100.0 * hits / total,
               "100%", hits == total, " %")
        print(f"info  highest true peak at {target:g} LUFS: {worst_peak:.2f} dBTP")


def stem_figures(cli, work, font, meter):
    folder = os.path.join(work, "stems")
    run(cli, folder, 1, True, font, ["--wav", os.path.join(folder, "mix.wav"), "--stems", folder])
    mix, channels, rate = read_wav(os.path.join(folder, "mix.wav"))
    mix = array.array("h", mix)
    total = [0] * len(mix)
    lengths = set()
    roles = ["drums", "chords", "melody", "harmony", "counter-melody", "guitar-riff", "bass"]
    for role in roles:
        frames, _, _ = read_wav(os.path.join(folder, f"out-{role}.wav"))
        stem = array.array("h", frames)
        lengths.add(len(stem))
        for i, value in enumerate(stem[:len(total)]):
            total[i] += value
    energy = sum(v * v for v in mix)
    residual = sum((t - m) * (t - m) for t, m in zip(total, mix))
    figure("stems: lengths (all equal to the mix)", len(lengths), "1", lengths == {len(mix)})
    ratio = 10 * math.log10(max(residual, 1e-9) / energy)
    figure("stems: sum against the mix, relative to its RMS", ratio, "<= -60 dB", ratio <= -60, " dB")
    try:
        import mido
        tracks = [len(mido.MidiFile(os.path.join(folder, f"out-{role}.mid")).tracks) for role in roles]
        figure("MIDI stems read by mido with two tracks (tempo + role)", tracks.count(2), "7", tracks.count(2) == 7)
    except ImportError:
        print("SKIP  MIDI stems: python3-mido is missing")


def speed_figures(cli, work, font, runs):
    fluidsynth = shutil.which("fluidsynth")
    if not fluidsynth:
        print("SKIP  speed: the fluidsynth program is missing")
        return
    folder = os.path.join(work, "speed")
    run(cli, folder, 1, True, font, [])
    band = os.path.join(folder, "out-band.mid")
    commands = {
        "fluidsynth -F": [fluidsynth, "-n", "-i", "-q", "-r", "44100", "-F", os.path.join(folder, "fluid.wav"),
                          font, band],
        "mix": [cli, "--dir", folder, "--quiet", "--seed", "1", "--band", "--wav", os.path.join(folder, "mix.wav")],
        "mix + 7 stems": [cli, "--dir", folder, "--quiet", "--seed", "1", "--band", "--wav",
                          os.path.join(folder, "mix.wav"), "--stems", os.path.join(folder, "stems")],
    }
    environment = dict(os.environ, VORELLA_SOUNDFONT=font)
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            start = time.monotonic()
            subprocess.run(command, capture_output=True, check=True, env=environment, timeout=900)
            times[name].append(time.monotonic() - start)
    medians = {name: statistics.median(values) for name, values in times.items()}
    for name, value in medians.items():
        print(f"info  {name}: median {value:.2f} s of {runs} interleaved runs "
              f"(min {min(times[name]):.2f}, max {max(times[name]):.2f})")
    base = medians["fluidsynth -F"]
    figure("mix alone, wall time against fluidsynth -F", medians["mix"] / base, "<= 0.35", medians["mix"] / base <= 0.35,
           "x")
    whole = medians["mix + 7 stems"] / base
    figure("mix and seven stems, wall time against fluidsynth -F", whole, "<= 0.5", whole <= 0.5, "x")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("cli")
    parser.add_argument("--seeds", type=int, default=10)
    parser.add_argument("--speed-runs", type=int, default=5)
    parser.add_argument("--soundfont", action="append", default=[])
    parser.add_argument("--work", default=None, help="parent of the working folder (default: the system's temp)")
    parser.add_argument("--skip-loudness", action="store_true")
    parser.add_argument("--target", type=float, action="append", default=[],
                        help="loudness to export at; repeat for several (default: -16 and -14)")
    options = parser.parse_args()
    fonts = options.soundfont or [font for font in FONTS if os.path.exists(font)]
    cli = os.path.realpath(options.cli)
    work = tempfile.mkdtemp(prefix="vorella-export-", dir=options.work)
    meter = Loudness()
    try:
        if not options.skip_loudness and options.seeds > 0:
            loudness_figures(cli, work, options.seeds, fonts, meter, options.target or [-16.0, -14.0])
        stem_figures(cli, work, fonts[0], meter)
        if options.speed_runs > 0:
            speed_figures(cli, work, fonts[0], options.speed_runs)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{sum(results)} passed, {len(results) - sum(results)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
