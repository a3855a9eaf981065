#!/usr/bin/env python3
"""The Python package's reads beside the ways a Python user has without it,
timed side by side in interleaved rounds of one run; prints the medians and
the ratios the targets name, and writes them to --out.

    build/python/venv/bin/python bench/python_read.py [--seconds 3.446,60,600] [--files 1000]
        [--repeat 5] [--zelhost build/release/bin/zelhost] [--out docs/performance/python.txt]

Needs the package installed (scripts/test python puts it in build/python/venv)
and Debian's python3-soundfile. The inputs are made first, untimed, in a new
temporary folder that goes at the end: the speech sample repeated to each
length of --seconds as 16-bit PCM and as the speech codec (ZEL, and the PCM
as a WAV), and --files one-second ZEL files of the speech codec in a folder.

  pcm16    zel.read(X-pcm16.zel)                     soundfile.read(X.wav)
  decoded  zel.read(X-ima.zel)                       zelhost decode X-ima.zel -o T.wav in a
                                                     subprocess, then soundfile.read(T.wav)
  folder   zel.read of each file, in a loop          zelhost decode FILES -d OUT (one process),
                                                     then soundfile.read of each WAV
Every read gives float64 arrays, as soundfile's does by default.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np
import soundfile

import zel

ROOT = Path(__file__).resolve().parents[1]


def make_inputs(work, lengths, files):
    speech, rate = soundfile.read(ROOT / "samples" / "speech.wav", dtype="int16")
    for seconds in lengths:
        long = np.tile(speech, int(np.ceil(seconds * rate / speech.size)))[:int(seconds * rate)]
        zel.write(work / ("%g-pcm16.zel" % seconds), long, rate, codec="pcm16")
        zel.write(work / ("%g-ima.zel" % seconds), long, rate, codec="ima")
        soundfile.write(work / ("%g.wav" % seconds), long, rate, subtype="PCM_16")
    folder = work / "folder"
    folder.mkdir()
    for i in range(files):
        start = (i * 997) % (speech.size - rate)
        zel.write(folder / ("f%04d.zel" % i), speech[start:start + rate], rate, codec="ima")
    return sorted(folder.iterdir())


def timed(run, calls):
    """Seconds a call, over calls in a row."""
    start = time.perf_counter()
    for _ in range(calls):
        run()
    return (time.perf_counter() - start) / calls


def calls_for(run):
    """Calls enough for a fiftieth of a second: a short read timed alone is
    mostly the clock's and the caches' noise."""
    once = timed(run, 1)
    return max(1, min(1000, int(0.02 / max(once, 1e-6))))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", default="3.446,60,600",
                        help="lengths of the long sound, comma-separated")
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--zelhost", default=None)
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    zelhost = args.zelhost or next(
        (str(p) for p in (ROOT / "build/python/cmake/bin/zelhost", ROOT / "build/release/bin/zelhost",
                          ROOT / "build/linux/bin/zelhost")
         if p.is_file()), None)
    if zelhost is None:
        sys.exit("python_read: no zelhost built (give --zelhost)")

    lengths = [float(x) for x in args.seconds.split(",")]
    work = Path(tempfile.mkdtemp(prefix="zel-python-bench-", dir=ROOT / "build"))
    try:
        files = make_inputs(work, lengths, args.files)
        out = work / "out"

        def decoded_by_zelhost(path):
            wav = work / "T.wav"
            subprocess.run([zelhost, "decode", "-q", str(path), "-o", str(wav)], check=True)
            soundfile.read(wav)
            wav.unlink()

        def folder_by_zelhost():
            out.mkdir()
            subprocess.run([zelhost, "decode", "-q", *map(str, files), "-d", str(out)], check=True)
            for wav in sorted(out.iterdir()):
                soundfile.read(wav)
            shutil.rmtree(out)

        def folder_by_zel():
            for f in files:
                zel.read(f)

        cases = {}
        for n in lengths:
            pcm, ima, wav = (work / ("%g%s" % (n, end)) for end in ("-pcm16.zel", "-ima.zel", ".wav"))
            cases["pcm16 %g s" % n] = (lambda p=pcm: zel.read(p), lambda w=wav: soundfile.read(w))
            cases["decoded %g s" % n] = (lambda p=ima: zel.read(p), lambda p=ima: decoded_by_zelhost(p))
            # The same sound either way, before anything is timed.
            assert np.array_equal(zel.read(pcm)[0], soundfile.read(wav)[0])
        cases["folder"] = (folder_by_zel, folder_by_zelhost)

        times = {name: ([], []) for name in cases}
        calls = {name: (calls_for(ours), calls_for(theirs)) for name, (ours, theirs) in cases.items()}
        for _ in range(args.repeat):
            for name, (ours, theirs) in cases.items():
                times[name][0].append(timed(ours, calls[name][0]))
                times[name][1].append(timed(theirs, calls[name][1]))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    lines = [
        "Python package reads, %s, median of %d interleaved rounds (each of calls enough for "
        "20 ms), %d cores" % (
            time.strftime("%Y-%m-%d"), args.repeat, os.cpu_count()),
        "sound: the speech sample (8000 Hz mono) repeated to each length; folder: %d files of 1 s "
        "of the speech codec; float64 arrays; zelhost %s" % (args.files, zelhost),
        "",
        "%-16s %10s %10s %7s  %s" % ("case", "zel (ms)", "other (ms)", "ratio", "what"),
    ]
    for name, (ours, theirs) in times.items():
        a, b = statistics.median(ours), statistics.median(theirs)
        if name.startswith("pcm16"):
            what, ratio = "zel.read / soundfile.read of the WAV (target: at most 1.5)", a / b
        elif name.startswith("decoded"):
            what, ratio = ("zelhost decode in a subprocess + soundfile.read / zel.read "
                           "(target: at least 3)", b / a)
        else:
            what, ratio = "zelhost decode -d + soundfile.read of each / zel.read of each", b / a
        lines.append("%-16s %10.3f %10.3f %7.2f  %s" % (name, 1e3 * a, 1e3 * b, ratio, what))
    text = "\n".join(lines) + "\n"
    print(text, end="")
    if args.out:
        Path(args.out).write_text(text)


if __name__ == "__main__":
    main()
