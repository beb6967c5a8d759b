#!/usr/bin/env bash
# Runs a command with a display: the current one when set, else a private Xvfb 1920x1080x24 screen.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
# In a session of its own: Ctrl+C reaches the command alone, which ends through its own shutdown; the screen
# goes after it.
setsid Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
export DISPLAY=":$n"
echo "No display answers: $(basename "$1") runs on a private Xvfb screen, DISPLAY=:$n (any X client can look at it there); Ctrl+C here ends both." >&2
"$@"
