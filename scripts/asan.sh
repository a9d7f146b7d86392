#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer in its own build folder and runs the whole suite,
# or the tests whose names match the pattern.
#   scripts/asan.sh [ctest -R pattern]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

build="${VEMORA_ASAN_BUILD_DIR:-$root/build-asan}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEMORA_SANITIZE=address \
      -DVEMORA_BUILD_BENCH=OFF
# Everything: the host tests need the bundles, the host tool and its reference program too.
cmake --build "$build" -j "${VEMORA_JOBS:-$(nproc)}"

select=()
if [ $# -gt 0 ]; then
    select=(-R "$1")
fi

cd "$build"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" \
    ctest --output-on-failure -j "${VEMORA_JOBS:-$(nproc)}" --timeout 600 "${select[@]}"
