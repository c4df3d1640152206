#!/usr/bin/env bash
# Runs the whole ctest suite several times while the machine is kept busy, to show that no test
# depends on a quiet machine. The load is TAVOLIN_LOAD processes that spin at full speed (by
# default twice the number of processors); the suite runs with TAVOLIN_JOBS jobs.
#   scripts/load_test.sh [runs]      (default 5; builds first with scripts/build.sh)
# Prints one line per run and exits non-zero if any run had a failing test. The log of each run is
# kept in build/load-test/run-N.log.
set -uo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
load="${TAVOLIN_LOAD:-$(($(nproc) * 2))}"
export TAVOLIN_JOBS="${TAVOLIN_JOBS:-$(nproc)}"

bash scripts/build.sh || exit 1
mkdir -p build/load-test

spinners=()
stop_load() { [ ${#spinners[@]} -eq 0 ] || kill "${spinners[@]}" 2>/dev/null; }
trap stop_load EXIT
for _ in $(seq "$load"); do
  bash -c 'while :; do :; done' &
  spinners+=($!)
done

failed=0
for run in $(seq "$runs"); do
  log="build/load-test/run-$run.log"
  start=$(date +%s)
  if QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$TAVOLIN_JOBS" >"$log" 2>&1; then
    verdict=passed
  else
    verdict=FAILED
    failed=$((failed + 1))
  fi
  summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)
  echo "run $run of $runs: $verdict in $(($(date +%s) - start)) s, load $(cut -d' ' -f1 /proc/loadavg): $summary"
  grep -E '^\s+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Not Run)\)' "$log" || true
done

echo "$((runs - failed)) of $runs runs passed under $load spinning processes"
[ "$failed" -eq 0 ]
