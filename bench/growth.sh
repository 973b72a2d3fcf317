#!/usr/bin/env bash
# Time and memory per line as the tree grows: the generated tree of run.sh
# (20,000 files, 5 million lines) at several scales, each generated here and
# removed afterwards, searched in line mode (-r -u -+) and word mode
# (-r -i -u -+) with the default readers. Prints wall seconds per million
# lines and peak bytes per line, and each against the smallest scale.
#
# usage: bench/growth.sh [SCALE...]   (default: 0.25 1 4; a scale of 16 needs
#                                      some 20 GB for word mode)
# KROV=path/to/krov as in run.sh; BENCH_DIR for the trees (/tmp/krov-bench);
# MODES="line" or "word" measures one mode only (default: both); a scale
# written SCALE:MODE (16:line) is measured in that mode only, so that a scale
# too big for word mode's memory can still be measured in line mode.
# PAUSE=SECONDS waits that long before each timed run: on a virtual machine
# that hands freed memory back to its host, the memory of a run that follows
# another within a second or two is cleared many times faster than memory
# taken afresh, and a big run's memory is mostly fresh whatever ran before
# it. With a pause of some five seconds every scale starts alike, as a
# single run does.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(0.25 1 4)

printf '%-6s %9s %8s %-6s %8s %8s %10s %9s %8s\n' scale lines files mode "time s" "peak MB" \
  "s/M lines" "B/line" "vs first"
declare -A first_s first_b
for arg in "${scales[@]}"; do
  scale=${arg%%:*}
  modes=${MODES:-line word}
  [ "$arg" = "$scale" ] || modes=${arg#*:}
  tree=$work/growth-$scale
  files=$(echo "20000 * $scale / 1" | bc)
  total=$(echo "5000000 * $scale / 1" | bc)
  rm -rf "$tree"
  python3 "$here/generate_tree.py" "$tree" "$files" "$total"
  lines=$(find "$tree" -type f -print0 | xargs -0 cat | wc -l)
  find "$tree" -type f -print0 | xargs -0 cat >/dev/null  # warm the cache
  for mode in "-r -u -+" "-r -i -u -+"; do
    label=$([ "$mode" = "-r -u -+" ] && echo line || echo word)
    case " $modes " in *" $label "*) ;; *) continue ;; esac
    # The median wall time of three runs (the cache is warm), with its peak
    # RSS, after one untimed run as run.sh's hyperfine makes: on a virtual
    # machine that hands freed memory back to its host, a run right after a
    # pause clears its memory many times slower than one after another run.
    "$krov" $mode "$tree" >/dev/null
    results=()
    for _ in 1 2 3; do
      sleep "${PAUSE:-0}"
      results+=("$( { /usr/bin/time -f '%e %M' "$krov" $mode "$tree" >/dev/null; } 2>&1 | tail -n 1)")
    done
    read -r s kb < <(printf '%s\n' "${results[@]}" | sort -g | sed -n 2p)
    per_m=$(echo "$s * 1000000 / $lines" | bc -l)
    per_line=$(echo "$kb * 1024 / $lines" | bc -l)
    [ -n "${first_s[$label]:-}" ] || { first_s[$label]=$per_m; first_b[$label]=$per_line; }
    printf '%-6s %9d %8d %-6s %8.2f %8.1f %10.3f %9.1f %3.0f%%/%.0f%%\n' "$scale" "$lines" "$files" \
      "$label" "$s" "$(echo "$kb / 1024" | bc -l)" "$per_m" "$per_line" \
      "$(echo "100 * $per_m / ${first_s[$label]}" | bc -l)" \
      "$(echo "100 * $per_line / ${first_b[$label]}" | bc -l)"
  done
  rm -rf "$tree"
done
