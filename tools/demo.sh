#!/usr/bin/env bash
# Installs the module and shows it reading and writing a simulated XL-320.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
.venv/bin/python examples/demo.py
