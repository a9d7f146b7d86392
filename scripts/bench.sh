#!/usr/bin/env bash
# Builds and runs the benchmarks (Release): the engine and audio-block benchmarks, and the
# host benchmark of both bundles against the reference plug-in (under Xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

build="${VEMORA_BENCH_BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

if [ -x "$build/bench/vemora_bench" ]; then
    HOME="$home" "$build/bench/vemora_bench" "$@"
fi

# -noreset: the server stays up between clients, so no bundle pays for its restart.
HOME="$home" xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" "$build/tools/vst3host/vemora_hostbench" \
    "$build/VST3/VemoraInstrument.vst3" "$build/VST3/VemoraControl.vst3" \
    --reference "$build/bench-plugins/VemoraReference.vst3"
