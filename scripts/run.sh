#!/usr/bin/env bash
# Installs what QOB needs, builds it and starts it. Without a display the window is served over VNC
# on localhost.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target qob
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  port=${QOB_VNC_PORT:-5900}
  echo "No display found: QOB is served over VNC on localhost:$port."
  echo "Connect with a VNC viewer, for instance: vncviewer localhost:$port"
  exec env QT_QPA_PLATFORM="vnc:size=1280x900:port=$port:addr=127.0.0.1" ./build/src/gui/qob "$@"
fi
exec ./build/src/gui/qob "$@"
