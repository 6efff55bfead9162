#!/usr/bin/env bash
# Builds Tindra and runs it against the fixture simulator on loopback.
# Preferences go to a folder of the demo's own (.demo/), so a user's real settings stay untouched.
# Extra arguments are passed to tindra-sim (e.g. --temperature 31 --battery 64).
# --count N starts N simulated fixtures on ports PORT..PORT+N-1 and opens Tindra with all of
# them in its rig for this run (DMX addresses 1, 2, 3, ...).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=${TINDRA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target Tindra tindra-sim

demo=$PWD/.demo
mkdir -p "$demo/home" "$demo/config"
port=${TINDRA_SIM_PORT:-5000}

count=1
sim_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count=$2; shift 2 ;;
    --count=*) count=${1#--count=}; shift ;;
    *) sim_args+=("$1"); shift ;;
  esac
done
case "$count" in (''|*[!0-9]*) echo "run.sh: --count wants a number, not \"$count\"" >&2; exit 2 ;; esac

rig_args=()
if [ "$count" -gt 1 ]; then
  for ((i = 0; i < count; i++)); do
    rig_args+=(--fixture "Fixture $((i + 1))=127.0.0.1:$((port + i))@$((i + 1))")
  done
fi

"$build/src/sim/tindra-sim" --bind 127.0.0.1 --port "$port" --count "$count" ${sim_args[@]+"${sim_args[@]}"} &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT

HOME="$demo/home" XDG_CONFIG_HOME="$demo/config" \
TINDRA_DEFAULT_ENDPOINTS="127.0.0.1:$port" \
  "$build/src/host/Tindra" ${rig_args[@]+"${rig_args[@]}"}
