#!/usr/bin/env bash
# Installs the Debian packages Dabble builds, tests and runs with; skips what is already there.
# With --arm64, also what the arm64 cross build and its emulated tests need (CMake preset arm64):
# the cross compiler, qemu-user, and the arm64 forms of the libraries the project links, from
# Debian's multiarch archive. With --clang, also clang 14 and its libFuzzer runtime, for the clang
# build and the fuzzers (presets clang and fuzz).
set -euo pipefail
arm64=false
clang=false
case "${1:-}" in
  "") ;;
  --arm64) arm64=true ;;
  --clang) clang=true ;;
  *) echo "usage: $0 [--arm64 | --clang]" >&2; exit 2 ;;
esac

packages=(
  build-essential cmake ninja-build pkg-config
  libpng-dev libspng-dev libdeflate-dev zlib1g-dev libsqlite3-dev libcurl4-openssl-dev libpugixml-dev
  libsdl2-dev libsdl2-mixer-dev libfreetype-dev fonts-dejavu-core fonts-noto-cjk
  espeak-ng libmp3lame-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libpixman-1-dev
  libgtest-dev libbenchmark-dev libcpp-httplib-dev
  openjdk-17-jdk-headless xvfb xauth
  libssl-dev
  libxtst-dev x11-apps
  desktop-file-utils appstream
  libtomlplusplus-dev libcairo2-dev poppler-utils
  help2man lintian
)

# The libraries the build links and the Mesa driver the GLES cross-check draws with, in their
# arm64 forms. libjack-dev picks the JACK that libsdl2-mixer-dev's chain installs natively, since
# both architectures must agree.
arm64_libraries=(
  libpng-dev libspng-dev libdeflate-dev zlib1g-dev libsqlite3-dev libcurl4-openssl-dev libpugixml-dev
  libsdl2-dev libsdl2-mixer-dev libjack-dev libfreetype-dev libmp3lame-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libpixman-1-dev
  libgtest-dev libbenchmark-dev libcpp-httplib-dev
  libssl-dev
  libxtst-dev
  libtomlplusplus-dev libcairo2-dev
)
if $arm64; then
  packages+=(g++-aarch64-linux-gnu qemu-user-static)
  packages+=("${arm64_libraries[@]/%/:arm64}")
fi
if $clang; then
  packages+=(clang clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if $arm64 && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to the package manager"
  $sudo dpkg --add-architecture arm64
fi
# Another install (an unattended upgrade, a second terminal) may hold the package manager's
# locks; apt-get then fails at once. Wait for them instead, up to a limit, saying what we wait for.
lock_wait_limit=${DABBLE_APT_LOCK_WAIT:-600}
apt_get() {
  local errors status start=$SECONDS waited holder
  errors=$(mktemp)
  while :; do
    waited=$((SECONDS - start))
    status=0
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=5 "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q "Could not get lock\|Unable to lock\|Unable to acquire" "$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    if [ "$waited" -ge "$lock_wait_limit" ]; then
      cat "$errors" >&2
      echo "Gave up after ${waited}s: the package manager is still locked by another install." >&2
      rm -f "$errors"
      return "$status"
    fi
    holder=$(grep -o "held by process [0-9]* ([^)]*)" "$errors" | head -1 || true)
    echo "Waiting for the package manager's lock, ${holder:-held by another install} (${waited}s of ${lock_wait_limit}s)." >&2
    sleep 5
  done
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
