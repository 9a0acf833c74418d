#!/usr/bin/env bash
# Builds Dabble and runs every test through CTest. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Under CI (CI=true) every warning is an error; a user's build only shows them.
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi
cmake --preset release -DDABBLE_WERROR="$werror"
cmake --build --preset release -j "$(nproc)"
# CTest prints its summary last; its status is the script's.
exec ctest --preset release -j "$(nproc)"
