#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#  0. the C++ sources checked against .clang-format;
#  1. the full build, qmllint over the QML (only the warnings scripts/qmllint-allowed.txt lists
#     with their reasons may stay) and the test suites (ctest), the UI ones offscreen;
#  2. the Qt-free libraries again under AddressSanitizer and UndefinedBehaviorSanitizer;
#  3. the file-reader fuzz targets for a bounded time each (clang/libFuzzer).
# Compiler warnings fail the build. The job count is TAVOLIN_JOBS, by default the number of
# processors; the fuzzing time per target is TAVOLIN_FUZZ_SECONDS (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
export TAVOLIN_JOBS="${TAVOLIN_JOBS:-$(nproc)}"
jobs=$TAVOLIN_JOBS

bash scripts/setup.sh

echo "== the C++ sources follow .clang-format"
bash scripts/format.sh --check

echo "== build and test"
bash scripts/build.sh -DTAVOLIN_WERROR=ON
echo "== qmllint: no warning beyond those listed with their reasons"
bash scripts/qmllint.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Qt-free libraries under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVOLIN_WITH_QT=OFF \
  -DTAVOLIN_BUILD_BENCH=OFF -DTAVOLIN_SANITIZE=ON -DTAVOLIN_WERROR=ON >/dev/null
cmake --build build-asan --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE slow

bash scripts/check-windows-build.sh  # the Qt-free code compiled for Windows
if [ -f fuzz/run.sh ]; then
  echo "== fuzzing the file readers"
  bash fuzz/run.sh "${TAVOLIN_FUZZ_SECONDS:-30}"
fi
