#!/usr/bin/env bash
# Installs the Debian packages Dabble builds, tests and runs with; skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libpng-dev libspng-dev zlib1g-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev libpugixml-dev
  libsdl2-dev libsdl2-mixer-dev libfreetype-dev fonts-dejavu-core fonts-noto-cjk
  espeak-ng lame libmp3lame-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libpixman-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libclang-rt-14-dev
  openjdk-17-jdk-headless xvfb xauth
  libssl-dev
  libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
