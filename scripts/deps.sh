#!/usr/bin/env bash
# Installs the Debian packages QOB needs to build, test and run (Debian 12): the compilers (clang
# and its runtime for the fuzzers), CMake, GoogleTest and GoogleMock, Qt 6 (Widgets, PrintSupport,
# Svg and the platform plugins), Python for the layer check and the benchmarks, desktop-file-utils
# to check the desktop entry, CUPS with its PDF printer and poppler's pdftotext for printing and
# its tests, Regina for REXX scripts, xdg-utils to open the results folder, and for a machine without a display the VNC server and the window
# manager that scripts/run.sh starts on it.
set -euo pipefail
pkgs=(build-essential cmake clang libclang-rt-14-dev libgtest-dev libgmock-dev
      qt6-base-dev qt6-svg-dev qt6-qpa-plugins python3 desktop-file-utils
      tigervnc-standalone-server openbox cups printer-driver-cups-pdf poppler-utils
      libregina3-dev xdg-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
