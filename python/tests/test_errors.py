import struct
import warnings

import numpy as np
import pytest

import zel
from conftest import SAMPLE_FILES, cut_short, run_zelhost, scaled, zelhost_decode, write_wav


def not_riff(path):
    path.write_text("just words\n")


def empty(path):
    path.write_bytes(b"")


def header_cut(path):
    path.write_bytes(SAMPLE_FILES[0].read_bytes()[:20])


def unknown_coding(path):
    write_wav(path, np.zeros(16, np.int32), 8000)  # 32-bit PCM: no codec of the library


def unknown_tag(path):
    data = bytearray(SAMPLE_FILES[0].read_bytes())
    data[20:22] = struct.pack("<H", 0x2222)
    path.write_bytes(bytes(data))


# What zel raises, and zelhost's line for the same file.
REFUSED = [
    (not_riff, zel.ZelError),
    (empty, zel.ZelError),
    (header_cut, zel.ZelError),
    (unknown_coding, zel.ZelError),
    (unknown_tag, zel.ZelError),
    (None, FileNotFoundError),
]


@pytest.mark.parametrize("make,error", REFUSED,
                         ids=lambda v: getattr(v, "__name__", "missing"))
@pytest.mark.parametrize("call", ["read", "info", "blocks"])
def test_refusals_in_zelhosts_words(zelhost, tmp_path, make, error, call):
    path = tmp_path / "x.zel"
    if make is not None:
        make(path)
    line = run_zelhost(zelhost, "info", path).stderr.strip()
    assert line.startswith("zelhost: ")
    with pytest.raises(error) as raised:
        if call == "blocks":
            next(zel.blocks(path))
        else:
            getattr(zel, call)(path)
    assert isinstance(raised.value, zel.ZelError)
    assert str(raised.value) == line[len("zelhost: "):]
    assert raised.value.code == int(line.rsplit("(", 1)[1].rstrip(")"), 16)


def test_a_folder_is_refused(tmp_path):
    with pytest.raises(IsADirectoryError, match="is a folder"):
        zel.read(tmp_path)


@pytest.mark.parametrize("sample", SAMPLE_FILES, ids=lambda p: p.name)
def test_cut_short_gives_what_it_holds_with_a_warning(zelhost, tmp_path, sample):
    path = tmp_path / "short.zel"
    cut_short(sample, path, 777)
    expected, _ = zelhost_decode(zelhost, path, tmp_path / "out.wav")
    warning = run_zelhost(zelhost, "decode", path, "-o", tmp_path / "again.wav").stderr
    with pytest.warns(zel.TruncatedWarning) as caught:
        data, _ = zel.read(path, dtype="int16")
    np.testing.assert_array_equal(data, expected[:, 0])
    # zelhost's warning, less what it says of its output file.
    said = str(caught[0].message)
    assert said.startswith("%s: the file is cut short: " % path)
    words = said[len("%s: " % path):]
    assert warning == "zelhost: %s: warning: %s, and the output holds that\n" % (path, words)
    with pytest.warns(zel.TruncatedWarning):
        joined = np.concatenate(list(zel.blocks(path, blocksize=100, dtype="int16")))
    np.testing.assert_array_equal(joined, data)


@pytest.mark.parametrize("dtype", ["float16", "uint8", "complex64", "bogus", np.int64])
def test_bad_dtype(dtype):
    with pytest.raises(ValueError, match="dtype must be one of"):
        zel.read(SAMPLE_FILES[0], dtype=dtype)
    with pytest.raises(ValueError, match="dtype must be one of"):
        zel.blocks(SAMPLE_FILES[0], dtype=dtype)


@pytest.mark.parametrize("dtype", [np.float32, np.dtype("int16"), "f8", "int32"])
def test_dtypes_as_numpy_names_them(dtype):
    assert zel.read(SAMPLE_FILES[0], dtype=dtype)[0].dtype == np.dtype(dtype)


def test_not_a_file_argument():
    with pytest.raises(TypeError):
        zel.read(42)


def test_a_missing_module_is_said(monkeypatch, tmp_path):
    monkeypatch.setenv("ZEL_MODULE", str(tmp_path / "none.so"))
    with pytest.raises(zel.ZelError, match="cannot load"):
        zel.read(SAMPLE_FILES[0])


def test_errors_and_info_pickle_whole(tmp_path):
    # A cluster sends both from its workers.
    import pickle
    for make in (None, not_riff):
        path = tmp_path / "x.zel"
        if make is not None:
            make(path)
        with pytest.raises(zel.ZelError) as raised:
            zel.read(path)
        back = pickle.loads(pickle.dumps(raised.value))
        assert (type(back), str(back), back.code) == (
            type(raised.value), str(raised.value), raised.value.code)
        path.unlink(missing_ok=True)
    i = zel.info(SAMPLE_FILES[0])
    back = pickle.loads(pickle.dumps(i))
    assert back.as_dict() == i.as_dict() and back.held_frames == i.held_frames
