#!/usr/bin/env bash
# Builds Dabble and runs every test through CTest. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
# CTest prints its summary last; its status is the script's.
exec ctest --preset release -j "$(nproc)"
