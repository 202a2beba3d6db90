#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Idempotent: packages already present are left alone, so every name is a real package
# (a virtual one is never reported installed and would send every call to apt-get).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6printsupport6 qt6-svg-dev libgl-dev qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libqcustomplot-dev libxlsxwriter-dev libgsl-dev libsigrok-dev
  libmuparser-dev libfftw3-dev
  libopenblas-serial-dev
  clang clang-format libclang-rt-14-dev
  fonts-dejavu-core fonts-liberation2 xvfb xauth x11-apps x11-utils libx11-dev imagemagick xdotool openbox unzip
  poppler-utils
  desktop-file-utils xdg-utils shared-mime-info lintian
  libx11-dev libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
