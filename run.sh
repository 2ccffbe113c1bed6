#!/usr/bin/env bash
# Sets up the machine, builds, and runs the program on the demo installation.
#   ./run.sh              open the program on demo/ (created when missing)
#   ./run.sh --headless   run it without a display and print its log
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
scripts/setup
scripts/build "$top/build"
exec scripts/run-demo "$@" "$top/build"
