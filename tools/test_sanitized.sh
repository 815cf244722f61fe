#!/usr/bin/env bash
# The C++ and the Python suites built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/asan. The Python tests load the
# sanitized module from there (the ordinary install in .venv stays as it is)
# into an interpreter that has the sanitizer runtime preloaded and allocates
# every object with malloc, so that the checks see them. Every process of the
# run (pytest, a test's subprocess, the bus simulator) writes its reports into
# build/asan/reports, and any report there fails the run.
# Expects .venv with cmake and ninja (tools/test.sh sets it up).
set -euo pipefail
cd "$(dirname "$0")/.."
export PATH="$PWD/.venv/bin:$PATH"

CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTARVIK_SANITIZE=ON -DTARVIK_BUILD_TESTS=ON -DTARVIK_BUILD_MODULE=ON \
  -DPython_EXECUTABLE="$PWD/.venv/bin/python" >/dev/null
cmake --build build/asan

reports="$PWD/build/asan/reports"
rm -rf "$reports"
mkdir -p "$reports"
status=0

# The C++ tests: a report ends the test's process, and ctest fails it.
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure) || status=1

# The Python tests. Leaks are judged on the frame that allocated only
# (malloc_context_size=2): tools/lsan-python.supp silences the interpreter's
# own, and whatever the module allocates and loses is reported.
python_under_asan=(env TARVIK_ASAN=1 PYTHONPATH="$PWD/build/asan" PYTHONMALLOC=malloc
  LD_PRELOAD="$(clang -print-file-name=libclang_rt.asan-x86_64.so)"
  ASAN_OPTIONS="detect_leaks=1:malloc_context_size=2:log_path=$reports/report"
  LSAN_OPTIONS="suppressions=$PWD/tools/lsan-python.supp:print_suppressions=0"
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/report"
  .venv/bin/python)
"${python_under_asan[@]}" -c '
import sys, tarvik
if not tarvik.__file__.startswith(sys.argv[1]):
    sys.exit(f"expected the sanitized module, imported {tarvik.__file__}")
print("sanitized module:", tarvik.__file__)' "$PWD/build/asan/"
"${python_under_asan[@]}" -m pytest -q "${@:-tests}" || status=1

if [ -n "$(ls -A "$reports")" ]; then
  echo "sanitizer reports:"
  for report in "$reports"/*; do echo "--- $report"; cat "$report"; done
  status=1
fi
exit "$status"
