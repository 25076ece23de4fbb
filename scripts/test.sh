#!/usr/bin/env bash
# Installs what the build needs and runs every check: the layer check, the fuzzers for a few
# seconds each, the engine alone without the window layer, and the whole program built with
# AddressSanitizer and UndefinedBehaviorSanitizer; the builds treat warnings as errors.
# QOB_JOBS sets the parallel jobs (default: all cores), QOB_FUZZ_SECONDS the time per fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=${QOB_JOBS:-$(nproc)}
fuzz_seconds=${QOB_FUZZ_SECONDS:-3}

echo "== Layers"
python3 scripts/check_layers.py

# The fuzzers (clang and libFuzzer) over their committed corpora, then a few seconds of new inputs
# with a fixed seed; a crash or a hang fails the run.
echo "== Fuzzers"
python3 bench/fuzz --build build-fuzz --jobs "$jobs" --seconds "$fuzz_seconds" --seed 1

# The engine alone, as the README promises it builds: no Qt, only the engine's libraries, tools
# and tests.
echo "== Engine without the window layer"
cmake -S . -B build-nogui -DCMAKE_BUILD_TYPE=Debug -DQOB_BUILD_GUI=OFF -DQOB_WERROR=ON >/dev/null
cmake --build build-nogui -j "$jobs"
ctest --test-dir build-nogui -j "$jobs" --output-on-failure

echo "== Everything, with the sanitizers"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOB_SANITIZE=ON -DQOB_WERROR=ON >/dev/null
cmake --build build-test -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest --test-dir build-test -j "$jobs" --output-on-failure
