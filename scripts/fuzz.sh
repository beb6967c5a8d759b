#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ (clang, with AddressSanitizer and UBSan, in build-fuzz) and runs each
# one for SECONDS (default 20), QM_JOBS of them at a time: scripts/fuzz.sh [SECONDS]
# The runs start from QM_FUZZ_SEED (default 1) so a run that fails fails again; QM_FUZZ_SEED=0 lets libFuzzer
# pick a fresh seed for a run that looks for new faults.
# A target's seeds are the repository files its fuzz/<Name>.seeds lists plus fuzz/corpus/<Name>/, its dictionary
# is fuzz/<Name>.dict. Any crash, leak or sanitizer report fails the run and prints the input that shows it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
seed=${QM_FUZZ_SEED:-1}
"$root/scripts/deps.sh"
CC=clang-14 CXX=clang++-14 "$root/scripts/build.sh" "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}:suppressions=$root/fuzz/ubsan.supp"
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}
runs="$root/build-fuzz/runs"
rm -rf "$runs"
mkdir -p "$runs"

# One target: a fresh working corpus from its seeds, then libFuzzer for the given time; the log stays in runs/.
run_target() {
  local name=$1 seconds=$2 root=$3 runs=$4 seed=$5
  local work="$runs/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  if [ -f "$root/fuzz/$name.seeds" ]; then
    (cd "$root" && while read -r pattern; do
      [ -z "$pattern" ] || [ "${pattern#\#}" != "$pattern" ] && continue
      for file in $pattern; do [ -f "$file" ] && cp "$file" "$work/corpus/$(echo "$file" | tr / _)"; done
    done <"$root/fuzz/$name.seeds")
  fi
  [ -d "$root/fuzz/corpus/$name" ] && cp "$root/fuzz/corpus/$name"/* "$work/corpus/" 2>/dev/null || true
  local dict=()
  [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  # Run from the repository folder: the targets read the game's own defaults there.
  if (cd "$root" && "$root/build-fuzz/fuzz/$name" -seed="$seed" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/" "${dict[@]}" "$work/corpus") >"$work/log" 2>&1; then
    echo "$name: $(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$work/log" | grep -o '[0-9]*$') exec/s," \
      "$(grep -Eo 'cov: [0-9]+' "$work/log" | tail -1)"
    return 0
  fi
  echo "== $name FAILED; the end of its log ($work/log):"
  tail -n 60 "$work/log"
  for input in "$work/artifacts"/*; do
    [ -f "$input" ] || continue
    echo "== the input that shows it: $input ($(stat -c %s "$input") bytes), base64:"
    base64 -w 100 "$input" | head -n 40
  done
  return 1
}
export -f run_target

targets=()
for source in "$root"/fuzz/*Fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
printf '%s\n' "${targets[@]}" |
  xargs -P "${QM_JOBS:-$(nproc)}" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$root" "$runs" "$seed"
