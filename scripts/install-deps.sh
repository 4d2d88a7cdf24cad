#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Idempotent: only missing packages are fetched. Uses sudo only when not root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-charts-dev qt6-serialport-dev
  qt6-connectivity-dev qt6-svg-dev qt6-qpa-plugins qt6-image-formats-plugins
  libqt6svg6 libqt6opengl6-dev libxkbcommon-dev libgl-dev
  libftdi1-dev libfftw3-dev
  libqhull-dev  # 3D convex hull: the field's standard, merges facets to absorb round-off
  openssl ca-certificates
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-liberation poppler-utils xvfb xauth
  locales  # the decimal-comma locale of the tests (below)
  # The live export's office with its windows, so the operator sees the sheet (the tests run it
  # headless); it replaces libreoffice-calc-nogui, which cannot show one.
  libreoffice-calc libreoffice-gtk3 python3-uno
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tests of what is written under a decimal-comma locale need one; a fresh
# Debian has only C.UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale de_DE.UTF-8"
  $SUDO sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
