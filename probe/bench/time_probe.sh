#!/usr/bin/env bash
# Times a decode of the largest bundled sample with zelhost, with the probe
# in front of the module and without it, side by side in one run, and prints
# the ratio of the two (the target: within 2x).
#
#   probe/bench/time_probe.sh [BUILD_DIR] [RUNS] [FILE.zel]
#
# BUILD_DIR defaults to build/release, RUNS to 200, FILE to the largest
# bundled sample (give a longer file to weigh the sound's delivery more than
# the loading of the module).
#
# Each round runs both commands once, in alternating order, so the machine's
# load falls on both alike; the totals of all rounds are compared.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${2:-200}
bin=$build/bin
[[ -x $bin/zelhost && -f $bin/zelprobe.so && -f $bin/zelimport.so ]] ||
  { echo "time_probe: build $build first (zelhost, zelimport.so, zelprobe.so)" >&2; exit 2; }
sample=${3:-$(ls -S "$root"/samples/*.zel | head -n 1)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZEL_PROBE_REPORT=$work/report.txt

without() { "$bin/zelhost" decode -q "$sample" -o "$work/without.wav"; }
with() { "$bin/zelhost" decode -q "$sample" -o "$work/with.wav" --module "$bin/zelprobe.so"; }
now() { date +%s%N; }

with && without
cmp -s "$work/with.wav" "$work/without.wav" || { echo "time_probe: the outputs differ" >&2; exit 1; }
plain=0 probed=0
for ((i = 0; i < runs; ++i)); do
  if ((i % 2 == 0)); then
    t0=$(now); without; t1=$(now); with; t2=$(now)
    plain=$((plain + t1 - t0)) probed=$((probed + t2 - t1))
  else
    t0=$(now); with; t1=$(now); without; t2=$(now)
    probed=$((probed + t1 - t0)) plain=$((plain + t2 - t1))
  fi
done
tail -n 1 "$ZEL_PROBE_REPORT"
awk -v p="$probed" -v q="$plain" -v n="$runs" -v s="$(basename "$sample")" \
  'BEGIN { printf "decode of %s, %d runs each: through the probe / without it = %.3f\n", s, n, p / q }'
