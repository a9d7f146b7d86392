#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and AddressSanitizer and runs each for a bounded time.
#   scripts/fuzz.sh <target|all> [seconds] [libFuzzer flags...]
#   e.g. scripts/fuzz.sh vemora_fuzz_state 120, or scripts/fuzz.sh all 600 (one after the other)
# Each target starts from its seed corpus in the repository (gzipped seeds are unpacked first)
# and grows a corpus of its own in build-fuzz/corpus-<target>. A crash leaves its input in the
# current folder and a non-zero exit code.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# One line a target: its name, its seed corpus, the largest input it is given (-max_len), which
# covers the largest real file or stream the target reads, and any libFuzzer flags of its own.
targets=(
    # Three program images and the lead bytes: the target repeats them over a whole chunk.
    "vemora_fuzz_state          tools/fuzz_state/seeds          12300"
    "vemora_fuzz_settingsfiles  tools/fuzz_settingsfiles/seeds  2101262"
    "vemora_fuzz_programfiles   tools/fuzz_programfiles/seeds   80000"
    "vemora_fuzz_input          tools/fuzz_input/seeds          80000"
    # A library of 64 records: LOAD takes far larger ones, whose records only repeat the same code.
    # Without -len_control=0 libFuzzer grows its inputs too slowly to reach long libraries in a run.
    "vemora_fuzz_library        tools/fuzz_library/seeds        262170  -len_control=0"
)

wanted="${1:?usage: scripts/fuzz.sh <target|all> [seconds] [libFuzzer flags...]}"
seconds="${2:-60}"
shift $(($# < 2 ? $# : 2))
build="${VEMORA_FUZZ_BUILD_DIR:-$root/build-fuzz}"

selected=()
for line in "${targets[@]}"; do
    read -r name _ _ <<< "$line"
    if [ "$wanted" = all ] || [ "$wanted" = "$name" ]; then
        selected+=("$line")
    fi
done
if [ ${#selected[@]} -eq 0 ]; then
    echo "unknown target $wanted; known: all$(printf ' %s' "${targets[@]%% *}")" >&2
    exit 2
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVEMORA_SANITIZE=address -DVEMORA_FUZZ=ON -DVEMORA_BUILD_TESTS=OFF -DVEMORA_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
names=()
for line in "${selected[@]}"; do read -r name _ _ <<< "$line"; names+=("$name"); done
cmake --build "$build" -j "${VEMORA_FUZZ_JOBS:-3}" --target "${names[@]}"

for line in "${selected[@]}"; do
    read -r name seeds maxLen ownFlags <<< "$line"
    binary="$(find "$build/tools" -type f -name "$name" -perm -u+x | head -n 1)"

    # The seeds as the target reads them, unpacked afresh each run.
    unpacked="$build/seeds-$name"
    rm -rf "$unpacked"
    mkdir -p "$unpacked"
    for seed in "$root/$seeds"/*; do
        [ -e "$seed" ] || continue
        case "$seed" in
            *.gz) gunzip -c "$seed" > "$unpacked/$(basename "$seed" .gz)" ;;
            *)    cp "$seed" "$unpacked/" ;;
        esac
    done

    corpus="$build/corpus-$name"
    mkdir -p "$corpus"
    echo "== $name: $seconds s, inputs up to $maxLen bytes"
    "$binary" -max_total_time="$seconds" -timeout=10 -max_len="$maxLen" ${ownFlags:-} "$@" "$corpus" "$unpacked"
done
