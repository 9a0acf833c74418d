#!/usr/bin/env bash
# Cross-builds Dabble for 64-bit ARM (preset arm64, in build/arm64) and runs every test under
# qemu-user, through CTest. Installs what is missing first. Its exit status is CTest's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --arm64
# Under CI (CI=true) every warning is an error; a user's build only shows them.
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset arm64 -DDABBLE_WERROR="$werror"
cmake --build --preset arm64 -j "$jobs"
cat <<'NOTE'
Not built for arm64, so not run under emulation:
  JNI bridge and native entry tests: they start a JVM, and no arm64 JVM runs here.
  player_window_test: it needs an X server, and dabble's exec of its window player, which
  qemu-user cannot follow without the kernel's binfmt support.
NOTE
# CTest prints its summary last; its status is the script's.
exec ctest --preset arm64 -j "${CTEST_PARALLEL_LEVEL:-$jobs}"
