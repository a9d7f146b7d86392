#!/usr/bin/env bash
# Builds one libFuzzer target with clang and AddressSanitizer and runs it for a bounded time.
#   scripts/fuzz.sh <target> [seconds]      e.g. scripts/fuzz.sh vemora_fuzz_state 120
# The corpus grows in build-fuzz/corpus-<target>; a crash leaves its input in the current folder
# and a non-zero exit code.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: scripts/fuzz.sh <target> [seconds]}"
seconds="${2:-60}"
build="${VEMORA_FUZZ_BUILD_DIR:-$root/build-fuzz}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEMORA_SANITIZE=address -DVEMORA_FUZZ=ON -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
cmake --build "$build" -j "${VEMORA_FUZZ_JOBS:-3}" --target "$target"

binary="$(find "$build/tools" -type f -name "$target" -perm -u+x | head -n 1)"
corpus="$build/corpus-$target"
mkdir -p "$corpus"
"$binary" -max_total_time="$seconds" -timeout=10 "$corpus"
