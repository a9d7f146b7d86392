#!/usr/bin/env bash
# Builds everything (both bundles, tools, tests, benchmarks) and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

build="${VEMORA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VEMORA_BUILD_TYPE:-Debug}"
cmake --build "$build" -j "$(nproc)"

# Some tests open windows; give them a virtual display. Every test must pass the first time.
# -noreset: without it the server resets whenever its last client leaves, dropping a test that
# connects at that moment.
cd "$build"
xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" \
    ctest --output-on-failure -j "$(nproc)" --timeout 600
