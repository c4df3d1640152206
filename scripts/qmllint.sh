#!/usr/bin/env bash
# Runs qmllint over the window's QML module (the build's tavolin_qmllint target) and prints
# its warnings with their count. Configures build/ first when it is missing. The job count is
# TAVOLIN_JOBS, by default the number of processors.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs="${TAVOLIN_JOBS:-$(nproc)}"
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
fi
log=$(mktemp /tmp/tavolin-qmllint.XXXXXX)
trap 'rm -f "$log"' EXIT
cmake --build build --parallel "$jobs" --target tavolin_qmllint >"$log" 2>&1
status=$?
grep -E '^(Warning|Error|Info):' -A2 "$log"
echo "qmllint: $(grep -cE '^Warning:' "$log") warnings"
exit $status
