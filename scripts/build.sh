#!/usr/bin/env bash
# Configures and builds the whole project in build/ (Release with debug info, Ninja). Extra
# arguments go to the configure step (scripts/test.sh passes -DTAVOLIN_WERROR=ON). The job count
# is TAVOLIN_JOBS, by default the number of processors.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${TAVOLIN_JOBS:-$(nproc)}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build --parallel "$jobs"
