#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh DIR [cmake options...]
# QM_JOBS caps the parallel jobs (default: every core); QM_TARGET builds that target alone (default: all);
# QM_GENERATOR names the CMake generator of a new folder (default: Ninja).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
if [ ! -f "$dir/CMakeCache.txt" ]; then
  mkdir -p "$dir"
  cmake -S "$root" -B "$dir" -G "${QM_GENERATOR:-Ninja}" "$@" >"$dir/configure.log" || { cat "$dir/configure.log"; exit 1; }
fi
cmake --build "$dir" --parallel "${QM_JOBS:-$(nproc)}" ${QM_TARGET:+--target "$QM_TARGET"}
