"""The batch rows of bench/compare: a folder of small files, as people
convert sound banks and prompt sets.

COPIES copies of a bundled sample go through each command into an empty
folder, side by side in interleaved rounds: cp (the I/O floor), zelhost
decode -d in one process and with -j at the cores, a shell loop of sox and
xargs -P (cores) of sox on the same sound as headerless IMA. Then the single
file: one zelhost decode of the sample against one sox of the same sound,
each run many times per round, as its time is a few milliseconds.
"""
import os
import shlex
import shutil
import statistics
import struct
import subprocess
import time

SAMPLE = "speech-ima.zel"
SERIAL_TARGET = 2.5     # at most this many times cp's time
JOBS_TARGET = 8.0       # at least this many times faster than xargs -P of sox
SINGLE_TARGET = 0.8     # at most this many times sox's time
SINGLE_RUNS = 20        # single-file runs of each command per round


class Failure(Exception):
    pass


def data_bytes(path):
    """The data chunk of a RIFF file."""
    with open(path, "rb") as f:
        blob = f.read()
    pos = 12
    while pos + 8 <= len(blob):
        cid, size = struct.unpack_from("<4sI", blob, pos)
        if cid == b"data":
            return blob[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    raise Failure(f"{path}: no data chunk")


def make_inputs(work, root, copies):
    """COPIES copies of the sample, and of its IMA stream alone, in folders
    of their own."""
    sample = os.path.join(root, "samples", SAMPLE)
    zel, ima = os.path.join(work, "batch-zel"), os.path.join(work, "batch-ima")
    os.makedirs(zel)
    os.makedirs(ima)
    stream = data_bytes(sample)
    names = []
    for i in range(copies):
        name = f"s{i:04d}"
        shutil.copyfile(sample, os.path.join(zel, name + ".zel"))
        with open(os.path.join(ima, name + ".ima"), "wb") as f:
            f.write(stream)
        names.append(name)
    single_ima = os.path.join(work, "single.ima")
    with open(single_ima, "wb") as f:
        f.write(stream)
    return {"zel": zel, "ima": ima, "names": names, "sample": sample, "single_ima": single_ima}


def sox_ima(source, target):
    return ["sox", "-t", "ima", "-r", "8000", "-c", "1", source, "-e", "signed", "-b", "16", target]


def baseline_commands(baseline, inputs, out, cores):
    """The zelhost rows again for another build, named and keyed apart."""
    if not baseline:
        return [], []
    rows = [c for c in commands(baseline, inputs, out, cores) if c[1] in ("zelhost", "zelhost-j")]
    batch = [(f"baseline {name[len('zelhost '):]}", "base-" + key, args) for name, key, args in rows]
    single = [("baseline, one file", "base-one", single_commands(baseline, inputs, out)[0][2])]
    return batch, single


def commands(zelhost, inputs, out, cores):
    zels = [os.path.join(inputs["zel"], n + ".zel") for n in inputs["names"]]
    q = shlex.quote
    sox = " ".join(sox_ima('"$f"', q(out) + '/"$(basename "$f" .ima)".wav'))
    loop = f'for f in {q(inputs["ima"])}/*.ima; do {sox} || exit 1; done'
    xargs = (f'cd {q(inputs["ima"])} && printf "%s\\n" *.ima | xargs -P {cores} -I{{}} '
             + " ".join(sox_ima("{}", q(out) + "/{}.wav")))
    return [
        ("cp", "cp", ["cp", *zels, out]),
        ("zelhost -d, serial", "zelhost", [zelhost, "decode", *zels, "-d", out, "-q"]),
        (f"zelhost -d -j {cores}", "zelhost-j",
         [zelhost, "decode", *zels, "-d", out, "-q", "-j", str(cores)]),
        ("a shell loop of sox", "sox-loop", ["bash", "-c", loop]),
        (f"xargs -P {cores} sox", "xargs-sox", ["bash", "-c", xargs]),
    ]


def single_commands(zelhost, inputs, out):
    return [
        ("zelhost decode, one file", "one-zelhost",
         [zelhost, "decode", inputs["sample"], "-o", os.path.join(out, "one.wav"), "-q"]),
        ("sox, one file", "one-sox", sox_ima(inputs["single_ima"], os.path.join(out, "one.wav"))),
    ]


def run_once(args):
    start = time.perf_counter()
    child = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    _, err = child.communicate()
    seconds = time.perf_counter() - start
    if child.returncode != 0:
        raise Failure(f"failed ({child.returncode}): {' '.join(args[:6])} ...\n"
                      f"{err.decode(errors='replace').strip()}")
    return seconds


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def verify(key, out, inputs, wanted):
    """Every output there, and the one of the first file holding the sound
    every decoder gives (cp: the file itself)."""
    got = sorted(os.listdir(out))
    if len(got) != len(inputs["names"]):
        raise Failure(f"{key}: {len(got)} outputs, not {len(inputs['names'])}")
    first = os.path.join(out, got[0])
    if key == "cp":
        with open(first, "rb") as a, open(inputs["sample"], "rb") as b:
            same = a.read() == b.read()
    else:
        same = data_bytes(first) == wanted.setdefault("sound", data_bytes(first))
    if not same:
        raise Failure(f"{key}: {first} does not hold the expected sound")


def measure(zelhost, root, work, a, rng, note):
    cores = os.cpu_count() or 1
    inputs = make_inputs(work, root, a.copies)
    out = os.path.join(work, "batch-out")
    base_batch, base_single = baseline_commands(getattr(a, "baseline", None), inputs, out, cores)
    batch = commands(zelhost, inputs, out, cores) + base_batch
    single = single_commands(zelhost, inputs, out) + base_single
    samples = {key: [] for _, key, _ in batch + single}
    wanted = {}
    rounds = a.warmup + a.repeat
    for r in range(rounds):
        timed = r >= a.warmup
        note(f"batch: round {r + 1}/{rounds} ({'timed' if timed else 'warm-up'})")
        order = batch[:]
        rng.shuffle(order)
        for _, key, args in order:
            fresh(out)
            os.sync()
            seconds = run_once(args)
            if r == 0:
                verify(key, out, inputs, wanted)
            if timed:
                samples[key].append(seconds)
        fresh(out)
        for _ in range(SINGLE_RUNS):
            for _, key, args in sorted(single, key=lambda _c: rng.random()):
                seconds = run_once(args)
                if timed:
                    samples[key].append(seconds)
    shutil.rmtree(out, ignore_errors=True)
    for folder in (inputs["zel"], inputs["ima"]):
        shutil.rmtree(folder, ignore_errors=True)
    os.remove(inputs["single_ima"])
    rows = []
    for group, cmds in (("batch", batch), ("single", single)):
        for name, key, args in cmds:
            s = samples[key]
            rows.append({"group": group, "command": name, "key": key, "args": args[:3],
                         "seconds": s, "median": statistics.median(s)})
    return {"copies": a.copies, "cores": cores, "sample": SAMPLE,
            "file_bytes": os.path.getsize(inputs["sample"]), "rows": rows}


def find(result, key, group="batch"):
    return next(r for r in result["rows"] if r["key"] == key and r["group"] == group)


def targets(result):
    cp, serial = find(result, "cp"), find(result, "zelhost")
    jobs, xargs = find(result, "zelhost-j"), find(result, "xargs-sox")
    one, sox = find(result, "one-zelhost", "single"), find(result, "one-sox", "single")
    c = result["cores"]
    return [
        (serial["median"] / cp["median"] <= SERIAL_TARGET,
         f"batch, serial: {serial['median'] / cp['median']:.2f}x cp's time "
         f"(at most {SERIAL_TARGET:g}x)"),
        (xargs["median"] / jobs["median"] >= JOBS_TARGET,
         f"batch, -j {c}: {xargs['median'] / jobs['median']:.2f}x faster than xargs -P {c} of sox "
         f"(at least {JOBS_TARGET:g}x)"),
        (one["median"] / sox["median"] <= SINGLE_TARGET,
         f"single file: {one['median'] / sox['median']:.2f}x sox's time "
         f"(at most {SINGLE_TARGET:g}x)"),
    ]


def table(result):
    n, cores = result["copies"], result["cores"]
    cp = find(result, "cp")["median"]
    xargs = find(result, "xargs-sox")["median"]
    sox = find(result, "one-sox", "single")["median"]
    lines = [f"batch: {n} copies of samples/{result['sample']} ({result['file_bytes']} bytes each) "
             f"into an empty folder, {cores} cores",
             f"{'command':<26}{'median s':>10}{'spread':>8}{'ms/file':>9}{'time/cp':>9}"
             f"{'x xargs':>9}"]
    for r in result["rows"]:
        if r["group"] != "batch":
            continue
        s = r["seconds"]
        lines.append(f"{r['command']:<26}{r['median']:>10.3f}"
                     f"{(max(s) - min(s)) / r['median'] * 100:>7.0f}%"
                     f"{r['median'] / n * 1000:>9.2f}{r['median'] / cp:>9.2f}"
                     f"{xargs / r['median']:>9.2f}")
    lines += ["", f"one file: samples/{result['sample']}, {SINGLE_RUNS} runs of each per round",
              f"{'command':<26}{'median ms':>10}{'spread':>8}{'time/sox':>10}"]
    for r in result["rows"]:
        if r["group"] != "single":
            continue
        s = r["seconds"]
        lines.append(f"{r['command']:<26}{r['median'] * 1000:>10.2f}"
                     f"{(max(s) - min(s)) / r['median'] * 100:>7.0f}%{r['median'] / sox:>10.2f}")
    base = [(k, m) for k, m in (("base-zelhost", "zelhost"), ("base-zelhost-j", "zelhost-j"),
                                ("base-one", "one-zelhost"))
            if any(r["key"] == k for r in result["rows"])]
    if base:
        lines += ["", "baseline's time over the measured zelhost's: " + ", ".join(
            f"{k[len('base-'):]} {find(result, k, 'single' if k == 'base-one' else 'batch')['median'] / find(result, m, 'single' if m == 'one-zelhost' else 'batch')['median']:.3f}"
            for k, m in base)]
    lines += ["", "time/cp: median time over cp's; x xargs: xargs -P of sox's median time over "
              "the command's;", "time/sox: median time over sox's"]
    return "\n".join(lines) + "\n"
