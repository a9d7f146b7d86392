#!/usr/bin/env bash
# Builds both VST3 bundles (Release) and installs them into ~/.vst3.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

build="${VEMORA_BUILD_DIR:-$root/build-release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_BENCH=OFF -DVEMORA_INSTALL_USER_VST3=ON
cmake --build "$build" --target VemoraInstrument VemoraControl -j "$(nproc)"
echo "Installed: $HOME/.vst3/VemoraInstrument.vst3 $HOME/.vst3/VemoraControl.vst3"
