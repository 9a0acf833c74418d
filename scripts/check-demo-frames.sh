#!/usr/bin/env bash
# Plays the built-in demo headless with --frame-stats, pinned to a few cores, and says whether any
# tick after the first took longer than one 60 Hz frame (16.7 ms).
#
#   scripts/check-demo-frames.sh [-c CPUS] [-f WxH] [-r RUNS] [BINARY]
#
# CPUS defaults to 0,1 (two cores), WxH to 1080x1920, BINARY to this build's dabble. Each run
# prints its frame-statistics lines; the exit status is 1 when a run had a tick over a frame
# after its first, 0 otherwise. Wall times: run it on a quiet machine.
set -euo pipefail

cpus=0,1
frame=1080x1920
runs=1
while getopts "c:f:r:" opt; do
  case $opt in
    c) cpus=$OPTARG ;;
    f) frame=$OPTARG ;;
    r) runs=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
binary=${1:-"$(cd "$(dirname "$0")/.." && pwd)/build/release/player/dabble"}
[ -x "$binary" ] || { echo "no dabble at $binary (build it, or name it)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for run in $(seq "$runs"); do
  taskset -c "$cpus" "$binary" --headless --frame "$frame" --frame-stats --out "$scratch/shots" \
    --data-dir "$scratch/data-$run" > "$scratch/log"
  grep "frame stats:" "$scratch/log" | sed 's/^\[[0-9.]*\] //'
  # "after the first tick (X ms) slowest Y ms at T s"
  later=$(sed -n 's/.*after the first tick ([0-9.]* ms) slowest \([0-9.]*\) ms.*/\1/p' "$scratch/log")
  if awk -v ms="$later" 'BEGIN { exit !(ms > 1000 / 60) }'; then
    echo "run $run: a tick after the first took $later ms, over one frame"
    status=1
  fi
done
exit $status
