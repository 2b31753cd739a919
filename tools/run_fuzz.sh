#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs each libFuzzer harness of a fuzz build for a bounded time on the seed inputs
# of fuzz/corpus (new inputs go to the build tree, never into the source tree).
# Usage: tools/run_fuzz.sh BUILD_DIR [SECONDS]. Harnesses run side by side, one a
# processor (CLAVENOTE_FUZZ_JOBS changes that). Exits non-zero when a harness found
# a crash, a hang or a leak; the input is left in BUILD_DIR/fuzz/findings and
# belongs in fuzz/regressions/<harness>/ once the fault is mended.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=${2:-60}
jobs=${CLAVENOTE_FUZZ_JOBS:-$(nproc)}
harnesses=(settings session midi wave text_codec)

run_one() {  # harness; writes its verdict to BUILD_DIR/fuzz/<harness>.verdict
  local harness=$1
  local work=$build/fuzz/work/$harness findings=$build/fuzz/findings/$harness
  mkdir -p "$work" "$findings"
  local seeds=("$top/fuzz/corpus/$harness")
  [ -d "$top/fuzz/regressions/$harness" ] && seeds+=("$top/fuzz/regressions/$harness")
  local log=$build/fuzz/$harness.log verdict=$build/fuzz/$harness.verdict
  "$build/fuzz/fuzz_$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=16384 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$work" "${seeds[@]}" >"$log" 2>&1
  local status=$?
  local runs time
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  time=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ $status -eq 0 ]; then
    echo "fuzz_$harness: ${runs:-?} executions in ${seconds} s (${time:-?} a second), no findings" >"$verdict"
  else
    {
      echo "fuzz_$harness: FAILED after ${runs:-?} executions; see $log and $findings"
      grep -m5 -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" || tail -20 "$log"
    } >"$verdict"
    return 1
  fi
}

mkdir -p "$build/fuzz"
running=0
for harness in "${harnesses[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  rm -f "$build/fuzz/$harness.verdict"
  run_one "$harness" &
  running=$((running + 1))
done
wait

passed=0
failed=0
for harness in "${harnesses[@]}"; do
  verdict=$build/fuzz/$harness.verdict
  if [ -f "$verdict" ] && ! grep -q FAILED "$verdict"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
  cat "$verdict" 2>/dev/null || echo "fuzz_$harness: FAILED, no verdict"
done
echo "fuzz: $passed passed, $failed failed"
[ $failed -eq 0 ]
