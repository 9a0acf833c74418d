#!/usr/bin/env bash
# Instructions per pixel of each kernel set on each kind of quad (bench/kernel_workload.cpp):
# natively under callgrind (build/release), and for aarch64 under qemu-user's instruction trace
# (build/arm64), where time says nothing of a real ARM CPU but the count of what runs does.
# Build both presets first. Each figure is a run drawing the quad once less a run drawing it not
# at all, over the 256 × 256 pixels of the target.
#
#   scripts/kernel-instructions.sh [native|arm64]...      (both by default)
set -euo pipefail
cd "$(dirname "$0")/.."
kinds=(aligned scaled turned solid)
pixels=$((256 * 256))

native_count() {  # SET KIND COUNT
  valgrind --tool=callgrind --callgrind-out-file=/dev/null build/release/bench/kernel_workload "$@" 2>&1 \
    | awk '/Collected/ {print $4}'
}
arm64_count() {  # SET KIND COUNT: one translation block per instruction, one trace line per block
  qemu-aarch64-static -singlestep -d exec,nochain -D /dev/stdout build/arm64/bench/kernel_workload "$@" \
    | grep -c '^Trace'
}

table() {  # MACHINE SET...
  local machine=$1 set kind base once
  shift
  printf '%-8s %-10s' "$machine" set; printf ' %8s' "${kinds[@]}"; echo
  for set in "$@"; do
    printf '%-8s %-10s' "$machine" "$set"
    for kind in "${kinds[@]}"; do
      base=$("${machine}_count" "$set" "$kind" 0)
      once=$("${machine}_count" "$set" "$kind" 1)
      awk -v d=$((once - base)) -v p=$pixels 'BEGIN {printf " %8.1f", d / p}'
    done
    echo
  done
}

machines=("$@")
[ ${#machines[@]} -gt 0 ] || machines=(native arm64)
for machine in "${machines[@]}"; do
  case $machine in
    native) table native sse2 avx2 ;;
    arm64) table arm64 portable neon ;;
    *) echo "unknown machine $machine (native or arm64)" >&2; exit 2 ;;
  esac
done
