#!/usr/bin/env bash
# Runs every test, in three stages; any failure, sanitizer report or fuzzer
# finding fails the run:
#   1. the ordinary build: the C++ unit tests of the bus core (ctest), then
#      the Python tests of the installed module against a simulated bus (pytest);
#   2. both suites again, built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (tools/test_sanitized.sh);
#   3. the status-reader fuzzer for 60 seconds (tools/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# GoogleTest, and clang with its sanitizer and fuzzer runtimes, from Debian.
bash tools/debian-packages.sh libgtest-dev clang libclang-rt-14-dev

nproc="$(nproc)"
export CMAKE_BUILD_PARALLEL_LEVEL=$(( nproc < 4 ? nproc : 4 ))
bash tools/setup.sh  # .venv with the module, cmake and ninja
export PATH="$PWD/.venv/bin:$PATH"

stage() { echo; echo "=== $1 ($SECONDS s so far)"; }

stage "ordinary build: ctest, pytest"
cmake -S . -B build/cpp -G Ninja -DTARVIK_BUILD_MODULE=OFF -DTARVIK_BUILD_TESTS=ON >/dev/null
cmake --build build/cpp
(cd build/cpp && ctest --output-on-failure)
.venv/bin/python -m pytest -q tests

stage "sanitized build: ctest, pytest"
bash tools/test_sanitized.sh

stage "status-reader fuzzer"
bash tools/fuzz.sh 60

stage "all passed"
