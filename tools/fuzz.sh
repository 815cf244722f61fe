#!/usr/bin/env bash
# Builds the status-reader fuzzer (libFuzzer, with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs it for $1 seconds
# (default 60), starting from the seed answers in tests/fuzz/corpus. A crash,
# a sanitizer report or an input that takes over 5 s fails the run; that
# input is kept as build/fuzz/crash-* (or timeout-*, leak-*).
# Expects .venv with cmake and ninja (tools/test.sh sets it up).
set -euo pipefail
cd "$(dirname "$0")/.."
export PATH="$PWD/.venv/bin:$PATH"
seconds="${1:-60}"

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTARVIK_BUILD_FUZZERS=ON -DTARVIK_BUILD_MODULE=OFF >/dev/null
cmake --build build/fuzz

# New inputs go to build/fuzz/corpus, the committed seeds stay as they are;
# the readers' checksum diagnostics on standard output are muted.
mkdir -p build/fuzz/corpus
log=build/fuzz/fuzz.log
if ! build/fuzz/status_reader_fuzz -max_total_time="$seconds" -timeout=5 -close_fd_mask=1 \
     -print_final_stats=1 -artifact_prefix=build/fuzz/ \
     build/fuzz/corpus tests/fuzz/corpus/status_reader >"$log" 2>&1; then
  tail -n 100 "$log"
  echo "the fuzzer found a failing input (see build/fuzz/)"
  exit 1
fi
grep -E '^Done|^stat::(number_of_executed_units|new_units_added)' "$log"
