#!/usr/bin/env bash
# Builds Dabble and runs it: in a window when a display is available, otherwise the headless
# demo, which writes a screenshot of every step. Installs what is missing first.
# Arguments are handed to dabble (see build/release/player/dabble --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target dabble -j "$(nproc)"

dabble=build/release/player/dabble
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$dabble" "$@"
fi

out="$PWD/dabble-demo"
echo "No display found: playing the built-in demo headless."
"$dabble" --headless --out "$out" "$@"
echo "The demo's screenshots are in $out"
