#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need, when they are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsoundtouch-dev
  # The sound server's output latency, shown by the timing calibration.
  libpulse-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libssh-dev libsqlite3-dev libsecret-1-dev libfontconfig-dev fonts-noto-cjk
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  # XTEST, for the window's input timing probe (tools/measure-timing.sh).
  libxtst6
  # The decoders' memory check (tools/valgrind-test.sh).
  valgrind
  dbus gnome-keyring
  libvorbis-dev zlib1g-dev espeak-ng
  # Songs imported from a zip.
  libzip-dev
  # The reference peer of the transfer file (the runtime's own BinaryFormatter): about 7 MB,
  # under 20 s to install.
  mono-mcs mono-runtime libmono-corlib4.5-cil
  python3-paramiko
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
