"""blocks() over a file of 1 GB keeps to the memory of a file of 1 MB. Each
file is read in a process of its own, whose peak resident memory is the
figure. The big file is sparse (its data reads as silence), so it takes no
room on the disk and no time to make, and it goes with the test."""

import subprocess
import sys
from pathlib import Path

import numpy as np

import zel

SCRIPT = """
import resource, sys
import zel
frames = 0
for block in zel.blocks(sys.argv[1], blocksize=65536, dtype="int16"):
    frames += block.shape[0]
print(frames, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
"""


def sparse_pcm16(path, data_bytes):
    zel.write(path, np.zeros(0, np.int16), 8000, codec="pcm16")
    head = bytearray(Path(path).read_bytes())
    assert head[36:40] == b"data" and len(head) == 44
    head[4:8] = (36 + data_bytes).to_bytes(4, "little")
    head[40:44] = data_bytes.to_bytes(4, "little")
    with open(path, "wb") as f:
        f.write(head)
        f.truncate(44 + data_bytes)


def peak_of(path):
    done = subprocess.run([sys.executable, "-c", SCRIPT, str(path)], capture_output=True,
                          text=True, check=True)
    frames, peak_kib = map(int, done.stdout.split())
    return frames, peak_kib


def test_blocks_memory_stays_flat_over_a_gigabyte(tmp_path):
    small, big = tmp_path / "small.zel", tmp_path / "big.zel"
    sizes = {small: 1 << 20, big: 1 << 30}
    try:
        for path, size in sizes.items():
            sparse_pcm16(path, size)
        small_frames, small_peak = peak_of(small)
        big_frames, big_peak = peak_of(big)
    finally:
        big.unlink(missing_ok=True)
    assert (small_frames, big_frames) == (sizes[small] // 2, sizes[big] // 2)
    # Within 1 MiB of each other, as the target says.
    assert abs(big_peak - small_peak) < 1024, (small_peak, big_peak)
