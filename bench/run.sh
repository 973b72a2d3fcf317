#!/usr/bin/env bash
# Times krov against the I/O floor (cat of the same files) on real trees.
#
# usage: bench/run.sh TREE...        (a TREE may also be: usr-include, jdk, generated)
#
# For each tree: input bytes, lines and files, then for line mode
# (krov -r -u -+) and word mode (krov -r -i -u -+) the median wall time of
# 5 runs, MB/s, peak RSS, the ratio to cat, and a checksum of the report so
# that any change in output shows at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
runs=${RUNS:-5}
work=${BENCH_DIR:-/tmp/krov-bench}
mkdir -p "$work"

cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKROV_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" -j 2 >/dev/null
krov="$root/build-bench/krov"

resolve_tree() {
  case "$1" in
    usr-include) echo /usr/include ;;
    jdk)
      local zip
      zip=$(ls /usr/lib/jvm/*/lib/src.zip 2>/dev/null | head -n 1)
      if [ ! -d "$work/jdk" ]; then
        mkdir -p "$work/jdk"
        (cd "$work/jdk" && unzip -q "$zip" 'java.base/*' 'java.desktop/*' 'java.xml/*')
      fi
      echo "$work/jdk" ;;
    generated)
      [ -d "$work/generated" ] || python3 "$here/generate_tree.py" "$work/generated"
      echo "$work/generated" ;;
    *) echo "$1" ;;
  esac
}

median_seconds() {  # command... ; prints the median wall time of $runs runs
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(( (runs + 1) / 2 ))p"
}

peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }

for arg in "$@"; do
  tree=$(resolve_tree "$arg")
  # The files krov reads: every file of a known language that is not turned
  # away before reading (same name, unknown extension, can't open).
  list="$work/files.$$"
  "$krov" -r -v -+ "$tree" | tr -d '\r' |
    sed -n 's/^Excluded file \(.*\) - \(same name as .*\|extension unknown\|can.t open\)$/\1/p' |
    sort >"$list.excluded"
  find "$tree" \( -type d -a ! -readable \) -prune -o -type f -print |
    grep -i -E '\.(c|cpp|h|hpp|cxx|cc|java|jad|jsl|js|cs|pas|dpr|dpk|inc|bas|vbs|vb|cls|frm|txt)$' |
    sort | comm -23 - "$list.excluded" >"$list"
  files=$(wc -l <"$list")
  bytes=$(tr '\n' '\0' <"$list" | xargs -0 cat | wc -c)
  lines=$(tr '\n' '\0' <"$list" | xargs -0 cat | wc -l)
  tr '\n' '\0' <"$list" | xargs -0 cat >/dev/null  # warm the cache
  cat_s=$(median_seconds sh -c "tr '\n' '\0' <'$list' | xargs -0 cat")
  printf '\n%s: %d files, %d lines, %.1f MB; cat %.3f s\n' "$tree" "$files" "$lines" \
    "$(echo "$bytes / 1000000" | bc -l)" "$cat_s"
  printf '%-22s %9s %9s %10s %8s  %s\n' mode "time s" "MB/s" "peak MB" "x cat" "report md5"
  for mode in "-r -u -+" "-r -i -u -+"; do
    # shellcheck disable=SC2086
    s=$(median_seconds "$krov" $mode "$tree")
    # shellcheck disable=SC2086
    kb=$(peak_kb "$krov" $mode "$tree")
    # shellcheck disable=SC2086
    sum=$("$krov" $mode "$tree" | md5sum | cut -c1-12)
    printf '%-22s %9.3f %9.1f %10.1f %8.2f  %s\n' "krov $mode" "$s" \
      "$(echo "$bytes / 1000000 / $s" | bc -l)" "$(echo "$kb / 1024" | bc -l)" \
      "$(echo "$s / $cat_s" | bc -l)" "$sum"
  done
  rm -f "$list" "$list.excluded"
done
