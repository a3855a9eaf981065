import io
import threading

import numpy as np
import pytest

import zel
from conftest import DTYPES, SAMPLE_FILES, scaled, speech, zelhost_decode


@pytest.mark.parametrize("sample", SAMPLE_FILES, ids=lambda p: p.name)
@pytest.mark.parametrize("dtype", DTYPES)
def test_read_equals_zelhost_decode(zelhost, tmp_path, sample, dtype):
    expected, rate = zelhost_decode(zelhost, sample, tmp_path / "out.wav")
    data, samplerate = zel.read(sample, dtype=dtype)
    assert samplerate == rate
    assert data.dtype == np.dtype(dtype)
    assert data.ndim == 1  # mono
    np.testing.assert_array_equal(data, scaled(expected[:, 0], dtype))


# (start, stop, frames): what a slice of the whole read must equal.
SLICES = [
    (0, None, -1, slice(None)),
    (100, None, -1, slice(100, None)),
    (100, 2000, -1, slice(100, 2000)),
    (-500, None, -1, slice(-500, None)),
    (0, -500, -1, slice(0, -500)),
    (300, None, 1000, slice(300, 1300)),
    (5, None, 0, slice(5, 5)),
    (2000, 100, -1, slice(2000, 2000)),
    (10**9, None, -1, slice(10**9, None)),
    (27000, None, 10**6, slice(27000, None)),
]


@pytest.mark.parametrize("sample", SAMPLE_FILES, ids=lambda p: p.name)
@pytest.mark.parametrize("start,stop,frames,part", SLICES)
def test_slices_equal_the_full_read(sample, start, stop, frames, part):
    whole, _ = zel.read(sample, dtype="int16")
    data, _ = zel.read(sample, start=start, stop=stop, frames=frames, dtype="int16")
    np.testing.assert_array_equal(data, whole[part])


def test_frames_and_stop_together_are_refused():
    with pytest.raises(ValueError, match="frames and stop"):
        zel.read(SAMPLE_FILES[0], frames=10, stop=20)


@pytest.mark.parametrize("codec", ["pcm16", "ulaw", "alaw", "pcm8"])
def test_stereo_gives_frames_by_channels(tmp_path, codec):
    left, rate = speech(0.5)
    stereo = np.stack([left, (left // 2).astype(np.int16)], axis=1)
    path = tmp_path / "stereo.zel"
    zel.write(path, stereo, rate, codec=codec)
    data, _ = zel.read(path, dtype="int16")
    assert data.shape == stereo.shape
    if codec == "pcm16":
        np.testing.assert_array_equal(data, stereo)
    blocks = list(zel.blocks(path, blocksize=777, dtype="int16"))
    np.testing.assert_array_equal(np.concatenate(blocks), data)


def test_always_2d_gives_one_column():
    data, _ = zel.read(SAMPLE_FILES[0], always_2d=True)
    flat, _ = zel.read(SAMPLE_FILES[0])
    assert data.shape == (flat.size, 1)


def test_path_bytes_and_file_objects_read_alike():
    sample = SAMPLE_FILES[0]
    whole, rate = zel.read(str(sample))
    contents = sample.read_bytes()
    with open(sample, "rb") as f:
        from_file, _ = zel.read(f)
    for data in (zel.read(contents)[0], zel.read(io.BytesIO(contents))[0], from_file):
        np.testing.assert_array_equal(data, whole)


def test_threads_get_the_sound_of_one_read_each():
    expected = {p: zel.read(p, dtype="int16")[0] for p in SAMPLE_FILES}
    results, errors = [], []

    def work(path):
        try:
            for _ in range(5):
                results.append((path, zel.read(path, dtype="int16")[0]))
        except Exception as e:  # pragma: no cover - reported below
            errors.append(e)

    threads = [threading.Thread(target=work, args=(p,)) for p in SAMPLE_FILES * 2]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not errors
    assert len(results) == 5 * len(threads)
    for path, data in results:
        np.testing.assert_array_equal(data, expected[path])
