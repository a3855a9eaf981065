"""The read of docs/python.md on a cluster: a bag of 50 paths mapped through
zel.read on a LocalCluster of two worker processes, each result equal to the
serial read."""

import dask.bag as dask_bag
import distributed
import numpy as np
import pytest

import zel
from conftest import speech

CODECS = ["ima", "ulaw", "alaw", "pcm16", "pcm8"]


@pytest.mark.filterwarnings("ignore::DeprecationWarning")
def test_a_bag_of_reads_on_a_local_cluster(tmp_path):
    samples, rate = speech()
    paths = []
    for i in range(50):
        path = tmp_path / ("sound-%02d.zel" % i)
        zel.write(path, samples[i * 300:i * 300 + 4000], rate, codec=CODECS[i % len(CODECS)])
        paths.append(str(path))
    serial = [zel.read(p) for p in paths]

    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=":0") as cluster, \
            distributed.Client(cluster) as client:
        results = dask_bag.from_sequence(paths, npartitions=10).map(zel.read).compute()
        workers = client.run(zel._zel.finish)
    assert len(workers) == 2
    assert all(problems == "" for problems in workers.values()), workers

    assert len(results) == len(serial)
    for (data, samplerate), (expected, expected_rate) in zip(results, serial):
        assert samplerate == expected_rate
        np.testing.assert_array_equal(data, expected)
