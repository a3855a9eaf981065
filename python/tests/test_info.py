import warnings

import numpy as np
import pytest

import zel
from conftest import SAMPLE_FILES, cut_short, zelhost_info


@pytest.mark.parametrize("sample", SAMPLE_FILES, ids=lambda p: p.name)
def test_info_equals_zelhost_info(zelhost, sample):
    expected = zelhost_info(zelhost, sample)
    i = zel.info(sample)
    assert i.as_dict() == expected
    assert list(i.as_dict()) == list(expected)  # in zelhost's order
    for key, value in expected.items():
        assert getattr(i, key) == value
    assert (i.samplerate, i.channels, i.frames, i.duration) == (
        expected["sample_rate"], expected["channels"], expected["frame_count"],
        expected["duration_seconds"])
    assert i.held_frames == i.frames == zel.read(sample)[0].shape[0]


@pytest.mark.parametrize("sample", SAMPLE_FILES, ids=lambda p: p.name)
def test_cut_short_info_equals_zelhost_and_says_what_it_holds(zelhost, tmp_path, sample):
    path = tmp_path / "short.zel"
    cut_short(sample, path, 1001)
    expected = zelhost_info(zelhost, path)
    with pytest.warns(zel.TruncatedWarning, match="cut short"):
        i = zel.info(path)
    assert i.as_dict() == expected
    assert i.truncated is True and i.held_data_size == 1001
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", zel.TruncatedWarning)
        data, _ = zel.read(path)
    assert i.held_frames == data.shape[0] < i.frames
