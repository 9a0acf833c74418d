#!/usr/bin/env bash
# Builds Dabble and runs it: in a window when a display is available, otherwise the headless
# demo, which writes a screenshot of every step. Installs what is missing first. It says little:
# the build's output and the demo's log go to files whose paths it prints.
# Arguments are handed to dabble (see build/release/player/dabble --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build=build/release
mkdir -p "$build"
build_log="$PWD/$build/run-build.log"
: >"$build_log"
failed() {
  tail -n 25 "$build_log" >&2
  echo "$1 failed; the whole log is $build_log" >&2
  exit 1
}
# A build tree that is configured reconfigures itself when a CMake file changes.
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "Configuring the build (log: $build_log)"
  cmake --preset release >>"$build_log" 2>&1 || failed "Configuring"
fi
echo "Building dabble (log: $build_log)"
cmake --build --preset release --target dabble -j "$(nproc)" >>"$build_log" 2>&1 || failed "Building"

dabble=$build/player/dabble
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$dabble" "$@"
fi

out="$PWD/dabble-demo"
demo_log="$out/demo.log"
mkdir -p "$out"
echo "No display found: playing the built-in demo headless (log: $demo_log)"
status=0
"$dabble" --headless --out "$out" --log "$demo_log" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 5 "$demo_log" >&2 || true
  echo "The demo stopped with exit status $status; its log is $demo_log" >&2
  exit "$status"
fi
done_line=$(grep -o "runner: .* done, [0-9]* screenshots" "$demo_log" | tail -n 1 || true)
echo "The demo played to its end: ${done_line##*done, } in $out"
