#!/usr/bin/env bash
# Runs one libFuzzer target (fuzz/fuzz_<target>.cpp) for a while, or lists them.
#
#   scripts/fuzz.sh --list
#   scripts/fuzz.sh <target> [seconds] [libFuzzer options…]    seconds: 60 unless given; 0 = no limit
#   e.g. scripts/fuzz.sh reply_stream 600 -jobs=2 -workers=2
#
# The seeds in fuzz/corpus/<target>/ are read, never written: what the run learns goes to
# build-asan/fuzz-corpus/<target>/, a finding to build-asan/fuzz-findings/<target>/ and the
# script then fails. One input that runs longer than TINDRA_FUZZ_INPUT_SECONDS (30 unless
# set; a -timeout= among the options wins) is a finding too: a hang fails in seconds, not
# after libFuzzer's own 20 minutes. Files a target writes (preferences) go to a scratch
# folder that is removed when the script ends, however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."

targets() { sed -n 's/^tindra_fuzz_target(\([a-z0-9_]*\)[ )].*$/\1/p' fuzz/CMakeLists.txt; }

if [ "${1:-}" = "--list" ]; then
  targets
  exit 0
fi
target=${1:?"usage: scripts/fuzz.sh <target> [seconds] [libFuzzer options] (targets: $(targets | tr '\n' ' '))"}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
targets | grep -qx "$target" || { echo "fuzz.sh: no target $target (have: $(targets | tr '\n' ' '))" >&2; exit 2; }

scripts/install-deps.sh
export TINDRA_DEFAULT_ENDPOINTS=${TINDRA_DEFAULT_ENDPOINTS:-127.0.0.1:5000}
source scripts/sanitizer-build.sh
configure_sanitizer_build
cmake --build "$asan_build" -j"$(nproc)" --target "fuzz_$target"

work="$asan_build/fuzz-corpus/$target"
findings="$asan_build/fuzz-findings/$target"
mkdir -p "$work" "$findings"
limit=()
[ "$seconds" -gt 0 ] && limit=(-max_total_time="$seconds")
seeds=()
[ -d "fuzz/corpus/$target" ] && seeds=("fuzz/corpus/$target")
# In memory when the machine has /dev/shm: millions of preference writes stay off the disk.
scratch_base=/dev/shm
[ -d "$scratch_base" ] && [ -w "$scratch_base" ] || scratch_base=${TMPDIR:-/tmp}
TINDRA_FUZZ_SCRATCH=$(mktemp -d "$scratch_base/tindra-fuzz-$target.XXXXXX")
export TINDRA_FUZZ_SCRATCH
trap 'rm -rf "$TINDRA_FUZZ_SCRATCH"' EXIT
"$asan_build/fuzz/fuzz_$target" "${limit[@]}" -timeout="${TINDRA_FUZZ_INPUT_SECONDS:-30}" \
  -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$work" "${seeds[@]}"
