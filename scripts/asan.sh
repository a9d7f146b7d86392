#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer in its own build folder and runs the tests
# whose names match the pattern (default: the engine object and settings-file suites).
#   scripts/asan.sh [ctest -R pattern]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

pattern="${1:-^(EngineObject|EngineSettingsFiles|SeqPolyClassHub)\.}"
build="${VEMORA_ASAN_BUILD_DIR:-$root/build-asan}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEMORA_SANITIZE=address \
      -DVEMORA_BUILD_BENCH=OFF
cmake --build "$build" -j "${VEMORA_JOBS:-$(nproc)}" --target vemora_tests

cd "$build"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}" \
    ctest --output-on-failure -R "$pattern" --timeout 600
