#!/usr/bin/env bash
# Builds and runs the kiosk. Data lives in ./databases/ombrel.db (or $TARVIO_DATA_DIR)
# and banner pictures in the per-user application data directory.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIO_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target tarvio

# A machine without a desktop (a fresh server) gets a virtual one.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  export DISPLAY=:77
  Xvfb "$DISPLAY" -screen 0 1920x1080x24 >/dev/null 2>&1 &
  trap 'kill $! 2>/dev/null || true' EXIT
  sleep 1
  echo "No display found: the kiosk runs on the virtual display $DISPLAY."
fi

exec_dir=$(pwd)
"$exec_dir/build-release/src/tarvio" "$@"
