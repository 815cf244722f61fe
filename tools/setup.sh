#!/usr/bin/env bash
# Builds and installs the module into .venv (a python3.13 virtual environment).
# The build runs the C++ compiler named by $CXX or else the one Python was
# built with (g++ for Debian's and most other builds); when that compiler is
# missing, g++ is installed from Debian. What the build and the tests use is
# installed into .venv, and the module is built there (tools/rebuild.sh), so
# that running this again recompiles only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
python="$(tools/python313)"
cxx="${CXX:-$("$python" -c 'import sysconfig; print(sysconfig.get_config_var("CXX") or "c++")')}"
if ! command -v "${cxx%% *}" >/dev/null 2>&1; then
  bash tools/debian-packages.sh g++
fi
if [ ! -x .venv/bin/python ]; then
  "$python" -m venv .venv
fi
.venv/bin/python -m pip install -q --upgrade pip
# The build requirements and the test extra as pyproject.toml names them, and
# the CMake and Ninja the build runs.
listed="$(.venv/bin/python -c '
import tomllib
with open("pyproject.toml", "rb") as f:
    project = tomllib.load(f)
print(*project["build-system"]["requires"], *project["project"]["optional-dependencies"]["test"],
      sep="\n")')"
mapfile -t requirements <<<"$listed"
.venv/bin/python -m pip install -q "${requirements[@]}" cmake ninja
bash tools/rebuild.sh
