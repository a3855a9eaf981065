import numpy as np
import pytest

import zel
from conftest import SAMPLE_FILES


@pytest.mark.parametrize("sample", SAMPLE_FILES, ids=lambda p: p.name)
@pytest.mark.parametrize("blocksize", [1, 1000, 4096, 10**6])
def test_blocks_joined_equal_the_read(sample, blocksize):
    whole, _ = zel.read(sample, dtype="float32")
    blocks = list(zel.blocks(sample, blocksize=blocksize, dtype="float32"))
    assert all(b.size == blocksize for b in blocks[:-1])
    assert 0 < blocks[-1].size <= blocksize
    np.testing.assert_array_equal(np.concatenate(blocks), whole)


# (blocksize, overlap, start, frames)
CASES = [(1000, 100, 0, -1), (512, 511, 0, 3000), (4096, 0, 1234, 5000), (700, 50, -2000, -1)]


@pytest.mark.parametrize("blocksize,overlap,start,frames", CASES)
def test_blocks_overlap_and_range(blocksize, overlap, start, frames):
    sample = SAMPLE_FILES[0]
    part, _ = zel.read(sample, start=start, frames=frames, dtype="int16")
    blocks = list(zel.blocks(sample, blocksize=blocksize, overlap=overlap, start=start,
                             frames=frames, dtype="int16"))
    step = blocksize - overlap
    for i, b in enumerate(blocks):
        np.testing.assert_array_equal(b, part[i * step:i * step + blocksize])
    # Every frame comes, and the last block reaches the end.
    assert (len(blocks) - 1) * step + blocks[-1].size == part.size


def test_blocks_closed_early_give_everything_back():
    it = zel.blocks(SAMPLE_FILES[0], blocksize=100)
    next(it)
    it.close()
    with pytest.raises(StopIteration):
        next(it)


@pytest.mark.parametrize("blocksize,overlap", [(0, 0), (10, 10), (10, -1)])
def test_bad_block_sizes_are_refused(blocksize, overlap):
    with pytest.raises(ValueError):
        zel.blocks(SAMPLE_FILES[0], blocksize=blocksize, overlap=overlap)
