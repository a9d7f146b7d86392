#!/usr/bin/env bash
# Builds the test suite with ThreadSanitizer in a build folder of its own and runs it.
#   scripts/tsan.sh               the whole suite
#   scripts/tsan.sh 'Ports|Midi'  only the tests whose names match (a ctest -R pattern)
# VEMORA_TSAN_BUILD_DIR picks the build folder (default build-tsan), VEMORA_JOBS the parallel jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

build="${VEMORA_TSAN_BUILD_DIR:-$root/build-tsan}"
jobs="${VEMORA_JOBS:-$(nproc)}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEMORA_SANITIZE=thread -DVEMORA_BUILD_BENCH=OFF
# The host tests load both bundles into the host tool, which answers with the reference tool's texts.
cmake --build "$build" -j "$jobs" --target vemora_tests VemoraInstrument VemoraControl vemora_vst3host vemora_paramref

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp ${TSAN_OPTIONS:-}"

cd "$build"
args=(--output-on-failure -j "$jobs" --timeout 1200)
if [ $# -gt 0 ]; then args+=(-R "$1"); fi

# Some tests open windows; give them a virtual display. setarch -R: ThreadSanitizer needs the
# address layout without the randomisation newer kernels use.
xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" setarch "$(uname -m)" -R ctest "${args[@]}"
