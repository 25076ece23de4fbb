#!/usr/bin/env bash
# Installs the Debian packages QOB needs to build, test and run (Debian 12).
set -euo pipefail
pkgs=(build-essential cmake pkg-config clang libclang-rt-14-dev libgtest-dev libgmock-dev
      googletest libbenchmark-dev qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev
      tigervnc-standalone-server cups printer-driver-cups-pdf poppler-utils libregina3-dev
      xdg-utils)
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
