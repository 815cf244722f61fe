#!/usr/bin/env bash
# Runs every test: the C++ unit tests of the bus core, then the Python tests
# of the installed module against a simulated bus.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f /usr/include/gtest/gtest.h ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libgtest-dev >/dev/null
fi
bash tools/setup.sh
.venv/bin/python -m pip install -q cmake ninja

PATH="$PWD/.venv/bin:$PATH"
cmake -S . -B build/cpp -G Ninja -DTARVIK_BUILD_MODULE=OFF -DTARVIK_BUILD_TESTS=ON >/dev/null
cmake --build build/cpp
(cd build/cpp && ctest --output-on-failure)

.venv/bin/python -m pytest -q tests
