#!/usr/bin/env bash
# Builds and runs the kiosk. Data lives in ./databases/ombrel.db (or $TARVIO_DATA_DIR)
# and banner pictures in the per-user application data directory.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIO_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target tarvio

# A machine without a desktop (a fresh server) gets a virtual screen of a store's monitor
# (TARVIO_RUN_SIZE, 1920x1080 unless set). Nothing manages its windows, as on a store PC
# without a desktop: the kiosk covers the whole screen by itself.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  size=${TARVIO_RUN_SIZE:-1920x1080}
  export DISPLAY=:77
  Xvfb "$DISPLAY" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break
    sleep 0.1
  done
  echo "No display found: the kiosk runs full screen on the virtual display $DISPLAY ($size)."
  echo "To see it: DISPLAY=$DISPLAY import -window root kiosk.png (a picture of the screen),"
  echo "or x11vnc -display $DISPLAY and a VNC viewer (to use it)."
fi

exec_dir=$(pwd)
"$exec_dir/build-release/src/tarvio" "$@"
