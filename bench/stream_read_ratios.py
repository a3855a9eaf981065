#!/usr/bin/env python3
"""Ratios of stream_read_bench: each read's bytes per second over the memcpy
of the same size from the same run. Absolute times on a shared machine say
little; a ratio taken within one run says what the stream adds.

  stream_read_bench --benchmark_format=json --benchmark_repetitions=5 \\
      --benchmark_enable_random_interleaving=true > run.json
  stream_read_ratios.py run.json

With repetitions, the median of each benchmark is used; without, its one run.
"""
import json
import statistics
import sys
from collections import defaultdict


def rates(results):
    """Bytes per second of every benchmark, by (name without the size, size)."""
    samples = defaultdict(list)
    medians = {}
    for b in results["benchmarks"]:
        if b.get("error_occurred"):
            print(f"{b['name']}: {b.get('error_message', 'error')}", file=sys.stderr)
            continue
        name = b.get("run_name", b["name"])
        base, _, size = name.rpartition("/")
        key = (base, int(size))
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[key] = b["bytes_per_second"]
        else:
            samples[key].append(b["bytes_per_second"])
    out = {key: statistics.median(v) for key, v in samples.items()}
    out.update(medians)
    return out


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(sys.argv) == 2 else 2
    with open(sys.argv[1]) as f:
        by_key = rates(json.load(f))
    sizes = sorted({size for _, size in by_key})
    names = sorted({base for base, _ in by_key if base != "Memcpy"})
    print("read / memcpy".ljust(24) + "".join(f"{s // 1024:>10} KiB" for s in sizes))
    for base in names:
        row = base.ljust(24)
        for size in sizes:
            copy = by_key.get(("Memcpy", size))
            read = by_key.get((base, size))
            row += f"{read / copy:>14.2f}" if copy and read else f"{'-':>14}"
        print(row)
    return 0


if __name__ == "__main__":
    sys.exit(main())
