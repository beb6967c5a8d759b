#!/usr/bin/env bash
# First checks that every include of Source/ follows the layer order; then builds and runs every test twice: a
# normal build and an AddressSanitizer+UBSan build; then runs each fuzz target for QM_FUZZ_SECONDS (default
# 20). Tests labelled "gl" draw in-process and "program" drive the real program; both run under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
echo "== layers"
python3 "$root/scripts/check_layers.py"
"$root/scripts/deps.sh"

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}

run_headless() {
  local dir=$1; shift
  echo "== build $dir"
  "$root/scripts/build.sh" "$dir" "$@"
  echo "== tests in $dir"
  # Leaks are checked where only our code runs; the GL driver keeps allocations of its own until exit.
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --timeout 300 -j "${QM_JOBS:-$(nproc)}" -LE 'gl|program')
}

run_suite() {
  local dir=$1
  run_headless "$@"
  # In-process drawing tests are deterministic: one run each.
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=0 "$root/scripts/xvfb.sh" ctest --output-on-failure --timeout 300 -j 4 -L gl --no-tests=ignore)
  # The real-program tests drive the game with xdotool on a shared machine: a dropped key or click under load is
  # given one more run. A test that fails twice fails the suite. The replay test plays four games at once, past
  # five minutes in the sanitizer build of a busy machine.
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=0 "$root/scripts/xvfb.sh" ctest --output-on-failure --timeout 600 -j 4 -L program --no-tests=ignore --repeat until-pass:2)
}

run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON
# Make links the objects in another order than Ninja: a fault that one link order hides shows in the other.
QM_GENERATOR="Unix Makefiles" run_headless "$root/build-make" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_BENCH=OFF
"$root/scripts/fuzz.sh" "${QM_FUZZ_SECONDS:-20}"
