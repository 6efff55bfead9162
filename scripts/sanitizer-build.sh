# Sourced by test.sh --sanitize and fuzz.sh: the second build directory, compiled by clang
# with AddressSanitizer and UBSan, and with libFuzzer's coverage hooks so the fuzz targets
# in the same directory see into the whole library.
#   -O0 -gline-tables-only: about half the compile time of -O2 -g, stack traces keep lines.
#   -fno-sanitize=function: clang 14 cannot emit that check's data for coroutine frames.
asan_build=${TINDRA_ASAN_BUILD_DIR:-build-asan}

configure_sanitizer_build() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S . -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -gline-tables-only" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize=function -fno-omit-frame-pointer -fsanitize=fuzzer-no-link" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
    "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined" \
    "${launcher[@]}" >/dev/null
}

# Any finding ends the run with a failure; leaks are reported with their stacks. Options
# already in the environment come after these defaults, so they add to them (and win where
# they name the same option) instead of dropping the rest, leak detection included.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
