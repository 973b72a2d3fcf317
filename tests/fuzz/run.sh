#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz/ and runs each for its share of
# SECONDS (default 60): first over its saved regression inputs, then fuzzing
# from its seeds. Prints the executions per target; fails on any crash, leak,
# time-out or failed check, leaving the input in build-fuzz/artifacts/.
# Usage: tests/fuzz/run.sh [SECONDS]
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${KROV_FUZZ_BUILD:-$root/build-fuzz}
targets=(command_line normalizer wrap_line excerpt)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DKROV_FUZZ=ON -DKROV_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target "${targets[@]/#/fuzz_}" >/dev/null

share=$((seconds / ${#targets[@]}))
[ "$share" -ge 1 ] || share=1
mkdir -p "$build/artifacts"
failed=0
summary=()
for target in "${targets[@]}"; do
  binary=$build/tests/fuzz/fuzz_$target
  log=$build/fuzz_$target.log
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  options=(-timeout=10 -rss_limit_mb=2048 -max_len=8192
           "-artifact_prefix=$build/artifacts/$target-")
  [ -f "$here/$target.dict" ] && options+=("-dict=$here/$target.dict")

  # Every input that once failed is run again before anything new is tried.
  regressions=$here/regressions/$target
  if compgen -G "$regressions/*" >/dev/null; then
    if ! "$binary" "${options[@]}" "$regressions"/* >"$log" 2>&1; then
      echo "fuzz_$target: a saved regression input fails again:"
      tail -n 30 "$log"
      failed=1
      summary+=("$(printf '%-14s regression input failed' "$target")")
      continue
    fi
  fi

  seeds=()
  [ -d "$here/seeds/$target" ] && seeds=("$here/seeds/$target")
  status=0
  "$binary" "${options[@]}" -max_total_time="$share" -print_final_stats=1 \
    "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target failed (status $status):"
    grep -E 'ERROR|check failed|Test unit written|SUMMARY' "$log" | head -n 20 || true
    failed=1
    summary+=("$(printf '%-14s %12s executions, crash' "$target" "${runs:-?}")")
  else
    summary+=("$(printf '%-14s %12s executions, 0 crashes' "$target" "${runs:-?}")")
  fi
done

echo "fuzzing: ${share} s per target"
printf '%s\n' "${summary[@]}"
exit "$failed"
