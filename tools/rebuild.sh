#!/usr/bin/env bash
# Builds the module and installs it into .venv, recompiling only what a change
# touched: the build runs in .venv itself (no isolated build environment), so
# the build tree in build/<wheel tag> and its objects are kept between runs.
# A compile error shows the compiler's own lines, not the installer's.
# Expects .venv with the build tools (tools/setup.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! { [ -x .venv/bin/cmake ] && [ -x .venv/bin/ninja ] &&
       .venv/bin/python -c 'import scikit_build_core' 2>/dev/null; }; then
  echo "no .venv with scikit-build-core, cmake and ninja: run bash tools/setup.sh" >&2
  exit 1
fi

cache_value() { sed -n "s|^$2:[A-Z]*=||p" "$1/CMakeCache.txt"; }

# Prints the build trees that the installer configured for this checkout and
# .venv and whose tools are still there (not build/cpp, build/asan, ...); a
# tree that another interpreter or checkout made is left to the installer,
# which configures it afresh.
usable_trees() {
  local tree here
  for tree in build/*/; do
    tree="${tree%/}"
    [ -f "$tree/CMakeCache.txt" ] || continue
    [ "$(cache_value "$tree" SKBUILD_PROJECT_NAME)" = tarvik ] || continue
    here="$(cache_value "$tree" CMAKE_HOME_DIRECTORY)"
    [ "$here" = "$PWD" ] || [ "$here" = "$(pwd -P)" ] || continue
    [ "$(cache_value "$tree" Python_EXECUTABLE)" = "$PWD/.venv/bin/python" ] || continue
    [ -x "$(cache_value "$tree" CMAKE_COMMAND)" ] || continue
    [ -x "$(cache_value "$tree" CMAKE_MAKE_PROGRAM)" ] || continue
    echo "$tree"
  done
}

# Compiles what changed in each usable tree, the compiler's output as it comes.
compile() {
  local tree status=0
  for tree in $(usable_trees); do
    "$(cache_value "$tree" CMAKE_COMMAND)" --build "$tree" || status=1
  done
  return $status
}

compile
mkdir -p build
log=build/install.log
if ! .venv/bin/python -m pip install -q --no-build-isolation --no-deps . >"$log" 2>&1; then
  # A first build has no tree to compile in beforehand: show its compile
  # errors from the tree the installer configured.
  if compile; then
    cat "$log" >&2
  else
    echo "(the installer's own output is in $log)" >&2
  fi
  exit 1
fi
