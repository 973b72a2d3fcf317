#!/usr/bin/env bash
# Class work on text alike many times over: a class whose files are all made
# of lines that are the same once names and numbers are masked (a data
# table, generated code), so that every file is alike nearly everywhere to
# every file of every other submission. Times --class against the same run
# without class pairs (the old advice, -i -6 masked) side by side: the
# matching of a pair is bounded by its units, so --class must stay within a
# small multiple of it (it took 12 s against 0.07 s before the bound).
#
# usage: bench/class_alike.sh [SUBMISSIONS [FILES [LINES]]]   (default: 12 33 44)
# KROV=path/to/krov as in run.sh; BENCH_DIR for the class (/tmp/krov-bench).
set -euo pipefail
source "$(dirname "$0")/lib.bash"
submissions=${1:-12}
files=${2:-33}
lines=${3:-44}
class="$work/class-alike-$submissions-$files-$lines"
if [ ! -d "$class" ]; then
  for s in $(seq 1 "$submissions"); do
    mkdir -p "$class/s$s"
    for f in $(seq 1 "$files"); do
      awk -v s="$s" -v f="$f" -v n="$lines" 'BEGIN {
        for (l = 0; l < n; l++) printf "value_%d = fragment_%d(line_%d) + %d;\n", s * 100 + f, f, l % 10, l
      }' >"$class/s$s/f$f.cpp"
    done
  done
fi
hyperfine -N --style basic --warmup 1 --runs "${RUNS:-5}" \
  -n "class" "$krov -+ --class -r --submissions $class" \
  -n "old advice" "$krov -+ --ignore-identifiers --ignore-literals -i -6 -r --submissions --pairs $class"
