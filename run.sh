#!/usr/bin/env bash
# Sets up the machine, builds, and runs the program on the demo installation.
#   ./run.sh              open the program on demo/ (created when missing)
#   ./run.sh --headless   run it without a display and print its log
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
scripts/setup
# Only the programs the demo runs: the program, the demo builder, the robot,
# fake-services, the HTTP library and the sample court plug-in.
scripts/build "$top/build" -- pleitor pleitor-demo robotplx fake-services Kanbrel2 tribsample
exec scripts/run-demo "$@" "$top/build"
