#!/usr/bin/env bash
# Builds Tindra and runs it against the fixture simulator on loopback.
# Preferences go to a folder of the demo's own (.demo/), so a user's real settings stay untouched.
# Extra arguments are passed to tindra-sim (e.g. --temperature 31 --battery 64).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=${TINDRA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target Tindra tindra-sim

demo=$PWD/.demo
mkdir -p "$demo/home" "$demo/config"
port=${TINDRA_SIM_PORT:-5000}

"$build/src/sim/tindra-sim" --bind 127.0.0.1 --port "$port" "$@" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT

HOME="$demo/home" XDG_CONFIG_HOME="$demo/config" \
TINDRA_DEFAULT_ENDPOINTS="127.0.0.1:$port" \
  "$build/src/host/Tindra"
