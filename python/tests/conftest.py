"""What the package's tests share: the samples, zelhost (the command-line host
the package must agree with), WAV files made and read with the standard
library, and a check that every test ends with the host's books balanced."""

import json
import os
import shutil
import struct
import subprocess
import sys
import wave
from pathlib import Path

import numpy as np
import pytest

import zel

ROOT = Path(__file__).resolve().parents[2]
SAMPLES = Path(os.environ.get("ZEL_SAMPLES", ROOT / "samples"))
SAMPLE_FILES = sorted(SAMPLES.glob("*.zel"))
DTYPES = ("float64", "float32", "int16", "int32")


def pytest_report_header(config):
    return "zel %s from %s; interpreter %s; zelhost %s" % (
        zel.__version__, Path(zel.__file__).parent, sys.executable, _find_zelhost())


def _find_zelhost():
    given = os.environ.get("ZELHOST")
    if given:
        return Path(given)
    for folder in ("python/cmake", "linux", "release"):
        candidate = ROOT / "build" / folder / "bin" / "zelhost"
        if candidate.is_file():
            return candidate
    return None


@pytest.fixture(scope="session")
def zelhost():
    path = _find_zelhost()
    if path is None or not path.is_file():
        pytest.fail("zelhost is not built: cmake --preset linux && cmake --build --preset linux "
                    "--target zelhost, or set ZELHOST")
    return path


@pytest.fixture(autouse=True)
def books_balanced():
    yield
    problems = zel._zel.finish()
    assert problems == "", "the host did not get everything back:\n" + problems


def run_zelhost(zelhost, *args):
    return subprocess.run([str(zelhost), *map(str, args)], capture_output=True, text=True)


def zelhost_decode(zelhost, path, out):
    """The int16 samples, the rate and the channel count zelhost decodes."""
    done = run_zelhost(zelhost, "decode", "-q", path, "-o", out)
    assert done.returncode in (0, 3), done.stderr
    return read_wav16(out)


def zelhost_info(zelhost, path):
    done = run_zelhost(zelhost, "info", "-q", "--json", path)
    assert done.returncode in (0, 3), done.stderr
    return json.loads(done.stdout)


def read_wav16(path):
    with wave.open(str(path), "rb") as w:
        assert w.getsampwidth() == 2
        samples = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.int16)
        return samples.reshape(-1, w.getnchannels()), w.getframerate()


def write_wav(path, samples, rate):
    """A WAV file of these samples in their own coding: int16 and int32 as PCM,
    float32 and float64 as IEEE float (format tag 3)."""
    samples = np.asarray(samples)
    if samples.ndim == 1:
        samples = samples.reshape(-1, 1)
    tag = 3 if samples.dtype.kind == "f" else 1
    width = samples.dtype.itemsize
    channels = samples.shape[1]
    data = np.ascontiguousarray(samples, dtype=samples.dtype.newbyteorder("<")).tobytes()
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * width * channels, width * channels,
                      8 * width)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + \
        struct.pack("<I", len(data)) + data + (b"\0" if len(data) & 1 else b"")
    Path(path).write_bytes(b"RIFF" + struct.pack("<I", len(body)) + body)


def scaled(int16_samples, dtype):
    """zelhost's 16-bit samples in a read's dtype."""
    s = np.asarray(int16_samples)
    if dtype == "int16":
        return s.astype(np.int16)
    if dtype == "int32":
        return s.astype(np.int32) << 16
    return (s.astype(np.float64) / 32768.0).astype(dtype)


def speech(seconds=None):
    """The speech sample's 16-bit samples and rate, whole or its first seconds."""
    samples, rate = read_wav16(SAMPLES / "speech.wav")
    samples = samples[:, 0]
    return (samples if seconds is None else samples[:int(seconds * rate)]), rate


def cut_short(source, target, keep):
    """A copy of source with only `keep` bytes of its data chunk."""
    info = zel.info(source)
    Path(target).write_bytes(Path(source).read_bytes()[:info.data_position + keep])
