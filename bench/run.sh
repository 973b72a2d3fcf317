#!/usr/bin/env bash
# Times krov against the I/O floor (cat of the same files) on real trees.
#
# usage: bench/run.sh TREE...        (a TREE may also be: usr-include, jdk, generated)
#
# For each tree: input bytes, lines, word units and files, then for line mode
# (krov -r -u -+) and word mode (krov -r -i -u -+) the median wall time of
# $RUNS runs (5 by default; hyperfine when installed, else a loop), MB/s,
# peak RSS against its budget, the ratio to cat of exactly the files krov
# reads, and a checksum of the report, so that any change in output shows at
# once. Two untimed full-style reports (-a) add checksums that cover the
# excerpts and the excluded-files listing too. With gdb, the share of the
# run spent ordering and writing the data sets is shown as well.
#
# Then readers: --jobs=1 against --jobs=2 (JOBS="1 2" by default), side by
# side in one hyperfine call with `wc -l` over the same files as the floor of
# reading the bytes: wall and CPU time, peak RSS and the ratio to wc -l, for
# line mode (-d -r -u -+) and word mode (-d -r -i -u -+); and the report
# checksums of --jobs=1, 2, 3 and 8, which must be one.
#
# KROV=path/to/krov uses that binary instead of building one (to compare
# builds); BENCH_DIR moves the unpacked and generated trees (/tmp/krov-bench).
# Never run from the test suite: it takes minutes and wants a quiet machine.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
runs=${RUNS:-5}
have_hyperfine=$(command -v hyperfine >/dev/null && echo 1 || echo 0)
have_gdb=$(command -v gdb >/dev/null && echo 1 || echo 0)

resolve_tree() {
  case "$1" in
    usr-include) echo /usr/include ;;
    jdk)
      local zip="" z
      for z in /usr/lib/jvm/*/lib/src.zip; do [ -f "$z" ] && { zip=$z; break; }; done
      [ -n "$zip" ] || { echo "no JDK src.zip under /usr/lib/jvm" >&2; exit 1; }
      if [ ! -f "$work/jdk/.unpacked" ]; then
        rm -rf "$work/jdk" && mkdir -p "$work/jdk"
        (cd "$work/jdk" && unzip -q "$zip" 'java.base/*' 'java.desktop/*' 'java.xml/*')
        echo "$zip" >"$work/jdk/.unpacked"
      fi
      echo "$work/jdk" ;;
    generated)
      [ -d "$work/generated" ] || python3 "$here/generate_tree.py" "$work/generated"
      echo "$work/generated" ;;
    *) echo "$1" ;;
  esac
}

measure() {  # command... ; prints the median wall time and mean CPU time (user + sys) of $runs runs
  if [ "$have_hyperfine" = 1 ]; then
    # A file of its own: a caller reading our output goes on as soon as it
    # is printed, maybe into the next call, before our rm has run.
    local json
    json=$(mktemp "$work/hyperfine.XXXXXX")
    hyperfine -N --style none --warmup 1 --runs "$runs" -i --export-json "$json" \
      -- "$(printf '%q ' "$@")" >/dev/null 2>&1
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]
print(r["median"], r["user"] + r["system"])' "$json"
    rm -f "$json"
    return
  fi
  local walls=() cpus=() out times
  times=$(mktemp "$work/time.XXXXXX")
  "$@" >/dev/null 2>&1 || true  # warm-up
  for _ in $(seq "$runs"); do
    # -o: the command's own messages go to /dev/null, time's figures do not.
    /usr/bin/time -o "$times" -f '%e %U %S' "$@" >/dev/null 2>&1 || true
    out=$(tail -n 1 "$times")
    walls+=("${out%% *}")
    cpus+=("$(echo "$out" | awk '{ print $2 + $3 }')")
  done
  echo "$(printf '%s\n' "${walls[@]}" | sort -g | sed -n "$(( (runs + 1) / 2 ))p")" \
    "$(printf '%s\n' "${cpus[@]}" | awk '{ s += $1 } END { print s / NR }')"
  rm -f "$times"
}

peak_kb() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }

# Percent of the wall time from the start of the data-set ordering to the
# end of the process: ordering, summary and the whole report. gdb stops once
# at OrderDataSets, so the run is not slowed otherwise; "n/a" without gdb.
report_share() {
  if [ "$have_gdb" != 1 ]; then echo n/a; return; fi
  local binary=$1 args
  shift
  args=$(printf '%q ' "$@")
  gdb -q -batch -ex 'set pagination off' -ex 'break krov::OrderDataSets' \
    -ex "set args $args >/dev/null" -ex 'python import time; print("T0", time.time())' \
    -ex run -ex 'python print("T1", time.time())' -ex continue \
    -ex 'python print("T2", time.time())' "$binary" 2>/dev/null |
    awk '$1 ~ /^T[012]$/ { t[$1] = $2 }
         END { if (t["T2"] > t["T0"]) printf "%.1f%%", 100 * (t["T2"] - t["T1"]) / (t["T2"] - t["T0"]); else print "n/a" }'
}

# jobs_table TREE: every --jobs of $JOBS side by side against wc -l.
jobs_table() {
  local tree=$1 flist="$work/dfiles.$$" mode j
  "$krov" -d -r -v -+ "$tree" | tr -d '\r' |
    sed -n 's/^Excluded file \(.*\) - \(extension unknown\|can.t open\)$/\1/p' |
    sort >"$flist.excluded"
  find "$tree" \( -type d -a ! -readable \) -prune -o -type f -print |
    grep -i -E '\.(c|cpp|h|hpp|cxx|cc|java|jad|jsl|js|cs|pas|dpr|dpk|inc|bas|vbs|vb|cls|frm|txt)$' |
    sort | comm -23 - "$flist.excluded" | tr '\n' '\0' >"$flist.0"
  local commands=("xargs -0 -a $(printf %q "$flist.0") wc -l")
  for mode in "-d -r -u -+" "-d -r -i -u -+"; do
    for j in ${JOBS:-1 2}; do commands+=("$(printf %q "$krov") --jobs=$j $mode $(printf %q "$tree")"); done
  done
  printf '\nreaders over %s (%d files; %s, %d runs side by side, median wall)\n' \
    "$tree" "$(tr -cd '\0' <"$flist.0" | wc -c)" \
    "$([ "$have_hyperfine" = 1 ] && echo hyperfine || echo "a loop")" "$runs"
  printf '%-34s %8s %8s %8s %8s\n' command "time s" "cpu s" "peak MB" "x wc -l"
  # One "wall cpu" line per command, in the order of the commands.
  local results c
  if [ "$have_hyperfine" = 1 ]; then
    local json="$work/jobs.$$.json"
    hyperfine -N --style none --warmup 1 --runs "$runs" -i --export-json "$json" \
      -- "${commands[@]}" >/dev/null 2>&1
    results=$(python3 -c 'import json,sys
for r in json.load(open(sys.argv[1]))["results"]: print(r["median"], r["user"] + r["system"])' "$json")
    rm -f "$json"
  else
    # The commands were quoted with %q for hyperfine; eval takes them apart.
    results=$(for c in "${commands[@]}"; do eval "measure $c"; done)
  fi
  local i=0 floor="" wall cpu kb label
  while read -r wall cpu; do
    if [ -z "$floor" ]; then floor=$wall; fi
    # shellcheck disable=SC2086
    if [ "$i" = 0 ]; then kb=$(peak_kb xargs -0 -a "$flist.0" wc -l); label="wc -l"
    else kb=$(peak_kb ${commands[$i]}); label=${commands[$i]#* }; label=${label% *}; fi
    printf '%-34s %8.3f %8.3f %8.1f %8.2f\n' "$label" "$wall" "$cpu" "$(echo "$kb / 1024" | bc -l)" \
      "$(echo "$wall / $floor" | bc -l)"
    i=$((i + 1))
  done <<<"$results"
  for mode in "-d -r -u -+" "-d -r -i -u -+" "-r -a -+" "-r -i -a -+"; do
    local sums=""
    # shellcheck disable=SC2086
    # The settings listing of -a names the long options given: that line aside.
    for j in 1 2 3 8; do
      sums+="$("$krov" --jobs=$j $mode "$tree" | grep -av -- '--jobs=' | md5sum | cut -c1-12) "
    done
    printf 'report md5 of --jobs=1,2,3,8 %-16s %s\n' "$mode:" "$sums"
  done
  rm -f "$flist.0" "$flist.excluded"
}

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
  tr '\n' '\0' <"$list" >"$list.0"
  files=$(wc -l <"$list")
  bytes=$(xargs -0 cat <"$list.0" | wc -c)
  lines=$(xargs -0 cat <"$list.0" | wc -l)
  # Word units as the normaliser makes them, one file at a time (-_ dumps
  # the first path argument only; the marker keeps the banner out).
  words=$(xargs -0 -I{} "$krov" -_ -i {} ++selftest++ <"$list.0" | wc -l)
  xargs -0 cat <"$list.0" >/dev/null  # warm the cache
  read -r cat_s cat_cpu < <(measure xargs -0 -a "$list.0" cat)
  printf '\n%s: %d files, %d lines, %d word units, %.1f MB; cat %.3f s (cpu %.3f s)\n' \
    "$tree" "$files" "$lines" "$words" "$(echo "$bytes / 1000000" | bc -l)" "$cat_s" "$cat_cpu"
  printf '%-20s %8s %8s %8s %8s %8s %6s %7s  %-12s %s\n' mode "time s" "cpu s" "MB/s" \
    "peak MB" "budget" "x cat" "target" "report md5" "report share"
  for mode in "-r -u -+" "-r -i -u -+"; do
    if [ "$mode" = "-r -u -+" ]; then
      budget_mb=$(echo "(100 * $lines) / 1048576 + 30" | bc -l); ratio_max=2
    else
      budget_mb=$(echo "(50 * $words) / 1048576 + 30" | bc -l); ratio_max=5
    fi
    # shellcheck disable=SC2086
    read -r s cpu < <(measure "$krov" $mode "$tree")
    # shellcheck disable=SC2086
    kb=$(peak_kb "$krov" $mode "$tree")
    # shellcheck disable=SC2086
    sum=$("$krov" $mode "$tree" | md5sum | cut -c1-12)
    # shellcheck disable=SC2086
    share=$(report_share "$krov" $mode "$tree")
    ratio=$(echo "$s / $cat_s" | bc -l)
    peak_mb=$(echo "$kb / 1024" | bc -l)
    verdict=$(echo "$ratio <= $ratio_max && $peak_mb <= $budget_mb" | bc -l)
    printf '%-20s %8.3f %8.3f %8.1f %8.1f %8.1f %6.2f %7s  %-12s %s\n' "krov $mode" "$s" "$cpu" \
      "$(echo "$bytes / 1000000 / $s" | bc -l)" "$peak_mb" "$budget_mb" "$ratio" \
      "$([ "$verdict" = 1 ] && echo met || echo MISSED)" "$sum" "$share"
  done
  for mode in "-r -a -+" "-r -i -a -+"; do
    # shellcheck disable=SC2086
    printf '%-20s %68s  %s\n' "krov $mode" "(untimed)" "$("$krov" $mode "$tree" | md5sum | cut -c1-12)"
  done
  jobs_table "$tree"
  rm -f "$list" "$list.0" "$list.excluded"
done
