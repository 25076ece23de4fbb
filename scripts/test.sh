#!/usr/bin/env bash
# Installs what the build needs, builds QOB with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

# The profile reader's fuzzer (libFuzzer needs clang): over the committed corpus, then a few
# seconds of new inputs, collected in the build directory so the committed corpus stays as it is.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQOB_BUILD_FUZZERS=ON -DQOB_BUILD_GUI=OFF \
  -DQOB_BUILD_TESTS=OFF
cmake --build build-fuzz -j "$jobs" --target profile_fuzzer
mkdir -p build-fuzz/profile-corpus
build-fuzz/tests/fuzz/profile_fuzzer -max_total_time=5 -max_len=4096 -print_final_stats=0 \
  build-fuzz/profile-corpus tests/fuzz/corpus

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOB_SANITIZE=ON
cmake --build build-test -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest --test-dir build-test -j "$jobs" --output-on-failure
