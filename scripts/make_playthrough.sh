#!/usr/bin/env bash
# Records the playthrough macro anew, as after a change to the levels: in the deterministic run, on a private
# 320x180 screen, the bot plays from the main menu to "new_end_level" while the input logger records; the new
# macro is then played back once and kept only when it too reaches the end. Writes Data/Macros/playthrough.macro.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
QM_TARGET=replay_runner "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd "$root"
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 320x180x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"
export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=${LP_NUM_THREADS:-2}

run() {   # mode, macro, name of the run
  mkdir -p "$work/$3/home"
  HOME="$work/$3/home" XDG_DOCUMENTS_DIR="$work/$3/home/Documents" \
    "$root/build/replay_runner" "$1" "$2" "$work/$3/out" >"$work/$3/output.txt" 2>&1 ||
    { echo "The $3 run did not reach the end:" >&2; tail -n 5 "$work/$3/output.txt" >&2; exit 1; }
}
run record "$work/playthrough.macro" record
run play "$work/playthrough.macro" check
mkdir -p Data/Macros
mv "$work/playthrough.macro" Data/Macros/playthrough.macro
echo "Data/Macros/playthrough.macro: $(grep -c . Data/Macros/playthrough.macro) lines, the end at frame $(sed -n 's/^== end at frame //p' "$work/check/out/state.txt")"
