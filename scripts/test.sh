#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
# Tests talk to loopback only and keep their preferences in a throw-away folder.
#
#   scripts/test.sh [ctest arguments]             the suite, in build/
#   scripts/test.sh --sanitize [ctest arguments]  the suite's test programs again under
#                                                 AddressSanitizer + UBSan (clang), in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
fi

scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
export TINDRA_DEFAULT_ENDPOINTS=${TINDRA_DEFAULT_ENDPOINTS:-127.0.0.1:5000,127.0.0.2:5000}

if [ "$sanitize" -eq 0 ]; then
  build=${TINDRA_BUILD_DIR:-build}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)"
  ctest --test-dir "$build" --output-on-failure -j2 "$@"
  exit 0
fi

# Test programs only (no benchmarks, no install checks): one per tests/test_*.cpp.
source scripts/sanitizer-build.sh
configure_sanitizer_build
targets=(tindra-sim)
for src in tests/test_*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
cmake --build "$asan_build" -j"$(nproc)" --target "${targets[@]}"
ctest --test-dir "$asan_build" --output-on-failure -j2 -R '^test_' "$@"
