#!/usr/bin/env bash
# Builds the game and starts it from the repository folder (under Xvfb when there is no display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd "$root"
exec "$root/scripts/xvfb.sh" "$root/build/Quillmoor"
