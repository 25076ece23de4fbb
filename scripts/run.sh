#!/usr/bin/env bash
# Installs what QOB needs, builds it and starts it. Without a display the window is served over
# VNC on localhost only: a private X server with a VNC port (Xvnc, -localhost) carries it, since
# Qt's own VNC platform would listen on every network interface. A small window manager (openbox)
# runs on that display, so that the window has its title bar and frame and can be moved, resized
# and minimised as on a desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "${QOB_JOBS:-$(nproc)}" --target qob
program=./build/bin/qob
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi
port=${QOB_VNC_PORT:-5900}
display=$((port - 5900 + 50))
Xvnc ":$display" -localhost yes -rfbport "$port" -SecurityTypes None -geometry 1280x900 -depth 24 \
  -nolisten tcp >"build/xvnc-$display.log" 2>&1 &
xvnc=$!
wm=""
trap 'kill $wm "$xvnc" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
# The window manager first, so that it frames the window from its first showing: openbox touches
# the marker once it manages the display.
ready="$PWD/build/openbox-$display.ready"
rm -f "$ready"
DISPLAY=":$display" openbox --startup "touch $(printf %q "$ready")" >"build/openbox-$display.log" 2>&1 &
wm=$!
for _ in $(seq 50); do
  [ -e "$ready" ] && break
  sleep 0.1
done
echo "No display found: QOB is served over VNC on localhost:$port (this machine only)."
echo "Connect with a VNC viewer, for instance: vncviewer localhost:$port"
echo "From another machine, tunnel the port first: ssh -L $port:localhost:$port <this machine>"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$program" "$@"
