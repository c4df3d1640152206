#!/usr/bin/env bash
# Formats the C++ sources that git tracks with Debian 12's clang-format 14 and the tree's
# .clang-format. With --check nothing is changed: the files that would change are listed and the
# script fails when there is any. Extra arguments name the files to take instead of all of them.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then formatter=$candidate; break; fi
done
if [ -z "$formatter" ]; then
  echo "format: clang-format is missing; install clang-format (scripts/setup.sh does)." >&2
  exit 1
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi

if [ $check -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "${TAVOLIN_JOBS:-$(nproc)}" -n 16 "$formatter" -i --style=file
  exit 0
fi

unformatted=()
for f in "${files[@]}"; do
  if ! "$formatter" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then unformatted+=("$f"); fi
done
if [ ${#unformatted[@]} -ne 0 ]; then
  printf 'format: not formatted: %s\n' "${unformatted[@]}" >&2
  echo "format: run scripts/format.sh to format them." >&2
  exit 1
fi
echo "format: ${#files[@]} files formatted."
