#!/usr/bin/env bash
# Builds the file-reader fuzz targets with clang and libFuzzer in build-fuzz/ and runs each one
# for the given number of seconds (default 30), starting from the seed corpus in fuzz/corpus/.
# New inputs go to build-fuzz/corpus/, so the committed seeds stay as they are. The build's job
# count is TAVOLIN_JOBS, by default the number of processors.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
targets=(fuzz_work_json fuzz_work_json_lenient fuzz_work_text fuzz_work_text_roundtrip fuzz_settings)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVOLIN_FUZZ=ON -DTAVOLIN_WITH_QT=OFF -DTAVOLIN_BUILD_TESTS=OFF -DTAVOLIN_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "${TAVOLIN_JOBS:-$(nproc)}" --target "${targets[@]}"

for t in "${targets[@]}"; do
  work="build-fuzz/corpus/$t"
  mkdir -p "$work" "build-fuzz/crashes/$t"
  echo "fuzz: $t for ${seconds}s"
  ./build-fuzz/fuzz/"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$t/" "$work" "fuzz/corpus/$t"
done
echo "fuzz: every target ran without a failure."
