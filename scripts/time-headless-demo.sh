#!/usr/bin/env bash
# Wall time of headless demo runs, two binaries taken in turn so that both see the same load.
#
#   scripts/time-headless-demo.sh [-r ROUNDS] [-f WxH] [-s SCRIPT] [-a ASSETS] BINARY [BINARY2]
#
# Each round runs every binary once on the same script, asset pack and frame size, each in a fresh
# data and screenshot directory; the medians (and the ratio of the first to the second) are
# printed last. SCRIPT defaults to the binary's built-in demo; ASSETS to this build's pack.
set -euo pipefail

rounds=5
frame=720x1280
script=""
assets="$(cd "$(dirname "$0")/.." && pwd)/build/release/assets"
while getopts "r:f:s:a:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    f) frame=$OPTARG ;;
    s) script=$OPTARG ;;
    a) assets=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-r ROUNDS] [-f WxH] [-s SCRIPT] [-a ASSETS] BINARY [BINARY2]" >&2; exit 2; }
[ -d "$assets" ] || { echo "no asset pack at $assets (pass -a DIR)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One run; prints its wall time in seconds.
run_once() {
  local binary=$1 dir="$scratch/run"
  rm -rf "$dir"
  mkdir -p "$dir/data" "$dir/out"
  local args=(--headless --assets "$assets" --frame "$frame" --data-dir "$dir/data" --out "$dir/out")
  [ -n "$script" ] && args+=(--script "$script")
  local start end
  start=$(date +%s%N)
  "$binary" "${args[@]}" >/dev/null 2>&1 || { echo "run failed: $binary" >&2; exit 1; }
  end=$(date +%s%N)
  echo "scale=4; ($end - $start) / 1000000000" | bc
}

median() {
  sort -n | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m}'
}

declare -a times
for ((r = 1; r <= rounds; r++)); do
  line="round $r:"
  for ((b = 1; b <= $#; b++)); do
    t=$(run_once "${!b}")
    times[b]+="$t "
    line+=" $t"
  done
  echo "$line"
done
for ((b = 1; b <= $#; b++)); do
  echo "median ${!b}: $(echo "${times[b]}" | tr ' ' '\n' | grep . | median) s"
done
if [ $# -ge 2 ]; then
  a=$(echo "${times[1]}" | tr ' ' '\n' | grep . | median)
  b=$(echo "${times[2]}" | tr ' ' '\n' | grep . | median)
  echo "ratio first/second: $(echo "scale=2; $a / $b" | bc)"
fi
