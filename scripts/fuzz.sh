#!/usr/bin/env bash
# Builds the settings file's fuzz target with clang, ASan and UBSan in build-fuzz/ and runs it.
# Usage: scripts/fuzz.sh [seconds]   (default 60)
# New inputs go to build-fuzz/corpus (seeded from fuzz/corpus); a crash is saved in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
# clang's fuzzer and sanitizer runtimes come in a package of their own, only recommended by clang.
./scripts/deps.sh clang libclang-rt-14-dev

dir=build-fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPASSGEN_FUZZ=ON -DPASSGEN_SANITIZE=ON -DPASSGEN_BENCH=OFF
fi
cmake --build "$dir" -j2 --target fuzz_ini_text

mkdir -p "$dir/corpus"
"$dir/fuzz/fuzz_ini_text" "$dir/corpus" fuzz/corpus \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -artifact_prefix="$dir/" -print_final_stats=1
