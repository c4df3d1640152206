#!/usr/bin/env bash
# Runs qmllint over the window's QML module (the build's tavolin_qmllint target), prints its
# warnings and fails on any that scripts/qmllint-allowed.txt does not list with its reason (and on
# a listed one that is gone). Configures build/ first when it is missing. The job count is
# TAVOLIN_JOBS, by default the number of processors.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs="${TAVOLIN_JOBS:-$(nproc)}"
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
fi
log=$(mktemp /tmp/tavolin-qmllint.XXXXXX)
trap 'rm -f "$log"' EXIT
# What qmllint reads is built first, so that a failure after it can only be qmllint's, whose exit
# status says no more than that it warned: the list judges the warnings.
if ! cmake --build build --parallel "$jobs" --target tavolin_ui tavolin_backend_types >"$log" 2>&1; then
  cat "$log"
  echo "qmllint: the QML module or its description did not build" >&2
  exit 1
fi
cmake --build build --parallel "$jobs" --target tavolin_qmllint >"$log" 2>&1
grep -E '^(Warning|Error|Info):' -A2 "$log"
python3 scripts/qmllint_gate.py "$log" scripts/qmllint-allowed.txt "$PWD"
