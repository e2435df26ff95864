#!/usr/bin/env bash
# Builds Tarvio and runs every test: installs what is missing, starts the PostgreSQL
# server the ERP tests use (private port and data directory), runs ctest, stops it again.
#   TARVIO_SANITIZE=1 bash scripts/test.sh   builds with address/undefined sanitizers
#   bash scripts/test.sh -L acceptance        arguments go to ctest (here: one label)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${TARVIO_BUILD_DIR:-build}
sanitize=OFF
if [[ "${TARVIO_SANITIZE:-0}" == 1 ]]; then
  sanitize=ON
  build=${TARVIO_BUILD_DIR:-build-asan}
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVIO_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" -j"$(nproc)"
# The Debian package, which the package test unpacks and starts.
cmake --build "$build" --target package >/dev/null

# The ERP tests talk to a real PostgreSQL server; it lives as long as this script.
if [[ -f scripts/pg.sh ]]; then
  # shellcheck source=scripts/pg.sh
  source scripts/pg.sh
  pg_start
  # The acceptance suite's own cluster (started by its ERP flow) goes with this script too.
  export TARVIO_ACC_PG_DATA=${TARVIO_ACC_PG_DATA:-/tmp/tarvio-pg-acc-$(id -u)}
  trap 'pg_stop; TARVIO_TEST_PG_DATA=$TARVIO_ACC_PG_DATA pg_stop' EXIT
fi

repeat=()
if [[ "$sanitize" == ON ]]; then
  # LeakSanitizer's tracer now and then crashes while it stops the threads of a Qt Quick
  # test at exit ("Tracer caught signal 11"): a fault of the tool, not a report. Such a
  # test runs once more; a real report repeats and still fails.
  repeat=(--repeat until-pass:2)
fi
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600 "${repeat[@]}" "$@"
