#!/usr/bin/env bash
# Builds everything (both bundles, tools, tests, benchmarks) and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

build="${VEMORA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VEMORA_BUILD_TYPE:-Debug}"
cmake --build "$build" -j "$(nproc)"

# Some tests open windows; give them a virtual display. A test that fails is run once more
# (real menus and windows can miss their time when the machine is busy) and must pass then.
cd "$build"
xvfb-run -a -s "-screen 0 1920x1200x24" \
    ctest --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:2
