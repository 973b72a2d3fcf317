#!/usr/bin/env bash
# krov-mpi on 1, 2 and 4 processes against krov, on the generated tree of
# run.sh (20,000 files, 5 million lines) at several scales, each generated
# here and removed afterwards, in line mode (-r -u -+) and word mode
# (-r -i -u -+). For each run: wall seconds, the peak memory of each process
# and the bytes the processes sent each other per line searched (from
# --process-statistics), and whether the report is krov's byte for byte.
# One run each: a run this size is long enough to be measured once.
#
# usage: bench/cluster.sh [SCALE[:MODE[:PROCESSES,...]]...]
#   default: 4 16 (every mode on 1, 2 and 4 processes; in word mode at 16
#   krov needs some 17 GB and krov-mpi on one process more, so the counts
#   go 4, 2, 1 there, and a run that ends early, say for lack of memory,
#   is a row of its own and the others go on)
# KROV=path/to/krov as in run.sh; KROV_MPI=path/to/krov-mpi (default: a
# build with -DKROV_MPI=ON in build-bench-mpi/); MPIRUN="mpirun ..." (default
# Open MPI's mpirun, oversubscribed: more processes than cores run here).
set -euo pipefail
source "$(dirname "$0")/lib.bash"
if [ -n "${KROV_MPI:-}" ]; then
  krov_mpi=$(readlink -f "$KROV_MPI")
else
  cmake -S "$root" -B "$root/build-bench-mpi" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKROV_TESTS=OFF -DKROV_MPI=ON >/dev/null
  cmake --build "$root/build-bench-mpi" -j 2 --target krov-mpi >/dev/null
  krov_mpi="$root/build-bench-mpi/krov-mpi"
fi
read -r -a mpirun <<<"${MPIRUN:-mpirun --oversubscribe}"
[ -n "${MPIRUN:-}" ] || [ "$(id -u)" != 0 ] || mpirun+=(--allow-run-as-root)
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(4 16:line 16:word:4,2,1)
stats=$(mktemp)
trap 'rm -f "$stats" "$stats".out "$stats".want' EXIT

# timed NAME OUT COMMAND...: runs COMMAND over $tree, its report to OUT and
# its statistics to $stats, and sets $s to its wall seconds; a run that ends
# early is a row of its own, and fails.
timed() {
  local name=$1 out=$2 status=0
  shift 2
  rm -f "$stats"
  s=$( { /usr/bin/time -f '%e' "$@" --process-statistics="$stats" "$tree" </dev/null \
           >"$out"; } 2>&1 | tail -n 1) || status=$?
  [ "$status" = 0 ] && [ -s "$stats" ] && return
  printf '%-5s %-4s %-9s %9d %8s ended early (status %s)\n' "$scale" "$mode" "$name" "$lines" - \
    "$status"
  return 1
}

printf '%-5s %-4s %-9s %9s %8s %-31s %8s %8s %s\n' scale mode processes lines "time s" \
  "peak MB of each process" "max/one" "B/line" report
for arg in "${scales[@]}"; do
  IFS=: read -r scale modes counts <<<"$arg"
  modes=${modes:-line word}
  counts=${counts:-1,2,4}
  tree=$work/cluster-$scale
  rm -rf "$tree"
  python3 "$here/generate_tree.py" "$tree" "$(echo "20000 * $scale / 1" | bc)" \
    "$(echo "5000000 * $scale / 1" | bc)"
  lines=$(find "$tree" -type f -print0 | xargs -0 cat | wc -l)
  find "$tree" -type f -print0 | xargs -0 cat >/dev/null  # warm the cache
  for mode in $modes; do
    args=(-r -u -+)
    [ "$mode" = line ] || args=(-r -i -u -+)
    one_mb=""
    # krov itself, unless it would not fit (see the usage).
    if [[ ",$counts," == *",1,"* ]]; then
      if timed krov "$stats.want" "$krov" "${args[@]}"; then
        one_mb=$(awk 'NR == 2 { printf "%.0f", $3 / 1024 }' "$stats")
        printf '%-5s %-4s %-9s %9d %8.1f %-31s %8s %8s %s\n' "$scale" "$mode" krov "$lines" "$s" \
          "$one_mb" - - -
      fi
    else
      "$krov" "${args[@]}" "$tree" >"$stats.want" 2>/dev/null || true
    fi
    for k in ${counts//,/ }; do
      timed "mpi $k" "$stats.out" "${mpirun[@]}" -np "$k" "$krov_mpi" "${args[@]}" || continue
      peaks=$(awk 'NR > 1 { printf "%s%.0f", (NR > 2 ? " " : ""), $3 / 1024 }' "$stats")
      most=$(awk 'NR > 1 && $3 > m { m = $3 } END { printf "%.0f", m / 1024 }' "$stats")
      sent=$(awk 'NR > 1 { s += $2 } END { printf "%.0f", s }' "$stats")
      same=$(cmp -s "$stats.want" "$stats.out" && echo same || echo DIFFERS)
      ratio=-
      [ -z "$one_mb" ] || ratio=$(echo "$most / $one_mb" | bc -l | xargs printf '%.2f')
      printf '%-5s %-4s %-9s %9d %8.1f %-31s %8s %8.1f %s\n' "$scale" "$mode" "mpi $k" "$lines" \
        "$s" "$peaks" "$ratio" "$(echo "$sent / $lines" | bc -l)" "$same"
    done
  done
  rm -rf "$tree"
done
