import io

import numpy as np
import pytest

import zel
from conftest import run_zelhost, speech, write_wav

CODECS = ["ima", "ulaw", "alaw", "pcm16", "pcm8"]


def samples_as(dtype):
    """The speech, with a ramp past full scale, in dtype: floats that need
    rounding and clipping, int32 with low bits set."""
    s, rate = speech(1.0)
    wide = s.astype(np.float64) / 32768.0
    wide[:200] = np.linspace(-1.5, 1.5, 200)
    if dtype == "int16":
        return s, rate
    if dtype == "int32":
        return (s.astype(np.int32) << 16) + np.arange(s.size, dtype=np.int32) % 65536, rate
    return (wide + 1e-6).astype(dtype), rate


@pytest.mark.parametrize("codec", CODECS)
@pytest.mark.parametrize("dtype", ["int16", "int32", "float32", "float64"])
def test_write_equals_zelhost_encode(zelhost, tmp_path, codec, dtype):
    data, rate = samples_as(dtype)
    write_wav(tmp_path / "in.wav", data, rate)
    done = run_zelhost(zelhost, "encode", tmp_path / "in.wav", "-o", tmp_path / "zelhost.zel",
                       "--codec", codec)
    assert done.returncode == 0, done.stderr
    zel.write(tmp_path / "zel.zel", data, rate, codec=codec)
    assert (tmp_path / "zel.zel").read_bytes() == (tmp_path / "zelhost.zel").read_bytes()


@pytest.mark.parametrize("codec", CODECS)
def test_write_then_read_round_trips(tmp_path, codec):
    data, rate = speech(0.5)
    path = tmp_path / "x.zel"
    zel.write(path, data, rate, codec=codec)
    back, samplerate = zel.read(path, dtype="int16")
    assert samplerate == rate and back.shape == data.shape
    if codec == "pcm16":
        np.testing.assert_array_equal(back, data)
    else:  # lossy: close to the input, as the codec's steps allow
        tolerance = {"ima": 0.25, "ulaw": 0.05, "alaw": 0.05, "pcm8": 0.02}[codec]
        error = np.abs(back.astype(float) - data) / 32768.0
        assert np.sqrt(np.mean(error ** 2)) < tolerance


def test_write_to_a_file_object(tmp_path):
    data, rate = speech(0.2)
    out = io.BytesIO()
    zel.write(out, data, rate, codec="ulaw")
    zel.write(tmp_path / "x.zel", data, rate, codec="ulaw")
    assert out.getvalue() == (tmp_path / "x.zel").read_bytes()


# What zelhost encode refuses, refused before anything is written.
REFUSALS = [
    ("ima", 48000, 1, "only up to 44100 Hz"),
    ("ulaw", 96000, 1, "only up to 44100 Hz"),
    ("ima", 8000, 2, "mono only"),
    ("pcm16", 8000, 3, "3 channels"),
    ("mp3", 8000, 1, "unknown codec"),
]


@pytest.mark.parametrize("codec,rate,channels,words", REFUSALS)
def test_refusals_write_nothing(tmp_path, codec, rate, channels, words):
    path = tmp_path / "x.zel"
    path.write_bytes(b"earlier")
    with pytest.raises(ValueError, match=words):
        zel.write(path, np.zeros((100, channels), np.int16), rate, codec=codec)
    assert path.read_bytes() == b"earlier"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["x.zel"]


def test_pcm16_takes_any_rate(tmp_path):
    zel.write(tmp_path / "x.zel", np.zeros(10, np.int16), 96000, codec="pcm16")
    assert zel.info(tmp_path / "x.zel").samplerate == 96000
