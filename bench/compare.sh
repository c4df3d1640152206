#!/usr/bin/env bash
# Times, on one keyword list, the engine (de-duplication and A-Z order) against a plain Python
# script and `LC_ALL=C sort -u` on the list written to a file; prints each wall time and peak
# memory (GNU time) and the ratios.
#   bench/compare.sh [BUILD_DIR] [COMBINATIONS]     (defaults: build, 10000000)
set -euo pipefail
build=${1:-build}
combinations=${2:-10000000}
here=$(cd "$(dirname "$0")" && pwd)
driver="$build/bench/engine_compare_driver"
[ -x "$driver" ] || { echo "compare: build $driver first (target engine_compare_driver)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "compare: needs GNU time (Debian package time)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "compare: $combinations combinations; load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
"$driver" emit "$tmp" "$combinations"
echo "compare: keyword list $(wc -l < "$tmp/keywords.txt") lines, $(du -m "$tmp/keywords.txt" | cut -f1) MB"

# measure NAME COMMAND...: sets secs and mb from GNU time's wall clock and maximum resident size.
measure() {
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$tmp/time" "$@" > "$tmp/$name.out"
  read -r secs kb < "$tmp/time"
  mb=$(( kb / 1024 ))
}

measure engine "$driver" run "$combinations"
engine_s=$secs engine_mb=$mb
engine_ms=$(awk '/^engine_ms/ {print $2}' "$tmp/engine.out")
engine_rows=$(awk '/^rows/ {print $2}' "$tmp/engine.out")

measure sort env LC_ALL=C sort -u "$tmp/keywords.txt" -o "$tmp/sorted.txt"
sort_s=$secs sort_mb=$mb
sort_rows=$(wc -l < "$tmp/sorted.txt")

measure python python3 "$here/compare_python.py" "$tmp/work.json"
python_s=$secs python_mb=$mb
python_rows=$(awk '/^rows/ {print $2}' "$tmp/python.out")

printf '%-22s %10s %10s %12s\n' "" "wall s" "peak MB" "rows"
printf '%-22s %10s %10s %12s   (engine alone: %s ms)\n' "engine dedup+A-Z" "$engine_s" "$engine_mb" "$engine_rows" "$engine_ms"
printf '%-22s %10s %10s %12s\n' "LC_ALL=C sort -u" "$sort_s" "$sort_mb" "$sort_rows"
printf '%-22s %10s %10s %12s\n' "python3 script" "$python_s" "$python_mb" "$python_rows"
awk -v e="$engine_s" -v s="$sort_s" -v p="$python_s" -v em="$engine_mb" -v sm="$sort_mb" -v pm="$python_mb" 'BEGIN {
  if (e <= 0) e = 0.01
  printf "time ratio: sort -u / engine = %.1fx, python / engine = %.1fx\n", s / e, p / e
  printf "memory ratio: sort -u / engine = %.2fx, python / engine = %.2fx\n", sm / em, pm / em
}'
[ "$engine_rows" = "$sort_rows" ] && [ "$engine_rows" = "$python_rows" ] || echo "compare: WARNING: the three row counts differ"
echo "compare: load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
