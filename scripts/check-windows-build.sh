#!/usr/bin/env bash
# Compiles the Qt-free code (core/, files/, platform/ without window_backend/) for 64-bit Windows
# with the MinGW-w64 cross compiler, so that the Windows branches, which never run here, keep
# compiling without warnings. Nothing is linked: oneTBB and zlib have no Windows builds
# on this machine, but their headers are plain portable C/C++ and are used as they are, through a
# throw-away include folder that holds only them and nlohmann-json (the host's own /usr/include
# would drag glibc headers into a Windows build).
#
# Each source that includes <windows.h> (or platform/windows_api.h) is compiled twice: as it is and with UNICODE defined,
# since the application's Qt targets build with it.
#
# Usage: scripts/check-windows-build.sh [-j N]   (default: TAVOLIN_JOBS, else the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

jobs="${TAVOLIN_JOBS:-$(nproc)}"
if [ "${1:-}" = "-j" ] && [ -n "${2:-}" ]; then jobs=$2; fi

compiler=""
for candidate in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++; do
  if command -v "$candidate" >/dev/null 2>&1; then compiler=$candidate; break; fi
done
if [ -z "$compiler" ]; then
  echo "check-windows-build: the MinGW-w64 compiler is missing; install g++-mingw-w64-x86-64-posix" \
       "(scripts/setup.sh does)." >&2
  exit 1
fi

work=$(mktemp -d /tmp/tavolin-wincheck.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Only the libraries' own header trees, nothing else of the host's /usr/include.
include="$work/include"
mkdir -p "$include"
missing_headers=()
for header in nlohmann tbb oneapi zlib.h zconf.h; do
  if [ -e "/usr/include/$header" ]; then
    ln -s "/usr/include/$header" "$include/$header"
  else
    missing_headers+=("$header")
  fi
done
if [ ${#missing_headers[@]} -ne 0 ]; then
  echo "check-windows-build: missing library headers: ${missing_headers[*]} (run scripts/setup.sh)" >&2
  exit 1
fi

# Every source of the Qt-free layers; the Linux-only implementations are not meant for Windows.
mapfile -t sources < <(
  { find core files -name '*.cpp'; find platform -maxdepth 1 -name '*.cpp'; } | grep -v '_linux\.cpp$' | sort)
if [ ${#sources[@]} -eq 0 ]; then
  echo "check-windows-build: no sources found" >&2
  exit 1
fi

# One line per compilation: "<source> <extra flag or ->".
units="$work/units"
: >"$units"
for source in "${sources[@]}"; do
  echo "$source -" >>"$units"
  if grep -qE '<windows\.h>|"platform/windows_api\.h"' "$source"; then echo "$source -DUNICODE" >>"$units"; fi
done

mkdir -p "$work/log"
export compiler root include work
compile_one() {
  local source=$1 extra=$2
  local log
  log="$work/log/$(echo "$source$extra" | tr '/ =' '___').txt"
  local flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -D_WIN32_WINNT=0x0A00
               -I"$root" -isystem "$include")
  if [ "$extra" != "-" ]; then flags+=("$extra" -D_UNICODE); fi
  if ! "$compiler" "${flags[@]}" "$source" >"$log" 2>&1; then
    local label=$source
    if [ "$extra" != "-" ]; then label="$source (with UNICODE)"; fi
    echo "FAILED: $label" >>"$log"
    echo "$label" >>"$work/failed"
  fi
}
export -f compile_one

xargs -P "$jobs" -L 1 bash -c 'compile_one "$0" "$1"' <"$units"

count=$(wc -l <"$units")
if [ -s "$work/failed" ]; then
  for log in "$work"/log/*.txt; do
    if [ -s "$log" ]; then cat "$log"; fi
  done
  echo "check-windows-build: $(wc -l <"$work/failed") of $count Windows compilations failed:" >&2
  sed 's/^/  /' "$work/failed" >&2
  exit 1
fi
echo "check-windows-build: ${#sources[@]} sources compiled for Windows ($count compilations, $compiler)."
