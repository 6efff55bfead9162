#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
# Tests talk to loopback only and keep their preferences in a throw-away folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=${TINDRA_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
export TINDRA_DEFAULT_ENDPOINTS=${TINDRA_DEFAULT_ENDPOINTS:-127.0.0.1:5000,127.0.0.2:5000}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j2 "$@"
