#!/usr/bin/env bash
# Installs the Debian packages busline builds and runs with; with --test (as `make test` asks)
# also the tools the tests, the benchmarks and the package checks use. Safe to run again: it only
# installs what is missing.
#   scripts/install-deps.sh          the game: build it and play it
#   scripts/install-deps.sh --test   the game and its test tools
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libfmt-dev nlohmann-json3-dev libglm-dev libbullet-dev libcurl4-openssl-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libfontconfig1-dev libstb-dev libtinygltf-dev
  fonts-wqy-microhei
  libdbus-1-dev
  libgl1-mesa-dri
)

# The test tools: GoogleTest and Google Benchmark, a session bus and a virtual display for the
# desktop tests (and a window manager, openbox, for the window's place), Python for the
# generators' checks, what checks the Debian packages, and sox and espeak-ng, which
# scripts/make-sounds.sh makes the sounds with.
test_packages=(
  googletest libgtest-dev libbenchmark-dev
  dbus-daemon
  xvfb xauth openbox x11-utils python3 python3-numpy time
  appstream desktop-file-utils dpkg-dev openssl lintian
  sox espeak-ng
)

case "${1:-}" in
  "") ;;
  --test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "busline: installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "busline: these packages are missing and installing them needs root:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
