#!/usr/bin/env bash
# Builds the game alone (no tests or benchmarks) and starts it from the repository folder, under a private Xvfb
# screen when no display answers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
QM_TARGET=Quillmoor "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd "$root"
exec "$root/scripts/xvfb.sh" "$root/build/Quillmoor"
