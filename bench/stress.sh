#!/usr/bin/env bash
# Stress runs at scale: a generated tree of 100,000 small files and a single
# 1 GiB text file, each searched to the end. Prints the wall time and the
# peak memory of every run and fails if a run does not end normally.
# Not part of CI: it takes minutes and about 2 GB of disk.
#
# usage: bench/stress.sh [KROV [FILES [MEBIBYTES]]]
#   KROV       the binary (default build/krov, built by the caller)
#   FILES      files in the tree (default 100000)
#   MEBIBYTES  size of the single file (default 1024)
#
# Both inputs are generated from fixed seeds, so every run searches the same
# bytes: C-like lines built from a small vocabulary, mostly unique, with
# blocks that recur across files (and across the big file) so that the
# search finds copies and whole-file duplicates too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
krov=${1:-$root/build/krov}
files=${2:-100000}
mebibytes=${3:-1024}
[ -x "$krov" ] || { echo "no krov binary at $krov (build it first)"; exit 2; }
krov=$(cd "$(dirname "$krov")" && pwd)/$(basename "$krov")
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)"; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/krov-stress.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The generator: one awk program for both inputs, with its own 32-bit
# linear congruential generator (awk's rand differs between awk versions;
# these products stay below 2^53, so every awk computes the same numbers).
generator='
function next_random() { seed = (seed * 69069 + 1) % 4294967296; return seed }
function pick(n) { return int(next_random() / 65536) % n }
function make_line(i,    a, b, c, k) {
  a = words[pick(nwords)]; b = words[pick(nwords)]; c = words[pick(nwords)]
  k = pick(6)
  if (k == 0) return sprintf("    int %s_%d = %s + %s * %d;", a, i, b, c, pick(1000))
  if (k == 1) return sprintf("    if (%s_%d > %s) { %s = %s - %d; }", a, i, b, c, a, pick(100))
  if (k == 2) return sprintf("    for (int j = 0; j < %s; ++j) %s[j] += %s_%d;", a, b, c, i)
  if (k == 3) return sprintf("    %s_%s(%s, %d); /* %s */", a, b, c, i, words[pick(nwords)])
  if (k == 4) return sprintf("    while (%s_%d != %s) %s = %s[%s];", a, i, b, c, b, a)
  return sprintf("    return %s_%d %% %d;", a, i, pick(97) + 1)
}
BEGIN {
  nwords = split("count index value total buffer result node item size length offset " \
                 "left right next prev head tail key data sum max min flag state", words)
  seed = 20261216
  # A pool of shared blocks that recur in the tree and in the big file.
  for (b = 0; b < 64; b++) for (l = 0; l < 24; l++) pool[b, l] = make_line(b * 100 + l)
}'

echo "== generating $files files"
start=$(date +%s)
awk -v files="$files" -v out="$work/tree" "$generator"'
END {
  for (f = 0; f < files; f++) {
    if (f % 1000 == 0) system("mkdir -p \"" out "/d" sprintf("%03d", f / 1000) "\"")
    name = sprintf("%s/d%03d/f%06d.%s", out, f / 1000, f, (f % 3 == 2) ? "java" : "c")
    if (f % 250 == 249) {
      # A whole-file duplicate of the previous file.
      printf "%s", body > name
      close(name)
      continue
    }
    body = sprintf("int unit_%d(int v)\n{\n", f)
    n = 10 + pick(40)
    for (l = 0; l < n; l++) {
      if (f % 10 == 3 && l == 5) {
        # Every tenth file takes a shared block.
        b = pick(64)
        for (k = 0; k < 12; k++) body = body pool[b, k] "\n"
      }
      body = body make_line(f * 100 + l) "\n"
    }
    body = body "}\n"
    printf "%s", body > name
    close(name)
  }
}' </dev/null
echo "   $(du -sh "$work/tree" | cut -f1) on disk, $(($(date +%s) - start)) s"

echo "== generating a file of $mebibytes MiB"
start=$(date +%s)
mkdir "$work/big"
awk -v bytes="$((mebibytes * 1024 * 1024))" "$generator"'
END {
  for (i = 0; written < bytes; i++) {
    if (i % 5000 == 4999) {
      # Now and then a shared block, recurring all through the file.
      b = pick(64)
      for (k = 0; k < 24; k++) { print pool[b, k]; written += length(pool[b, k]) + 1 }
      continue
    }
    line = make_line(i)
    print line
    written += length(line) + 1
  }
}' </dev/null >"$work/big/big.txt"
echo "   $(stat -c %s "$work/big/big.txt") bytes, $(($(date +%s) - start)) s"

failed=0
# search NAME ARGS...: one krov run, its summary, wall time and peak memory.
search() {
  local name=$1
  shift
  echo "== $name: krov $*"
  local status=0
  (cd "$work" && /usr/bin/time -f '%e %M' -o "$work/time" "$krov" "$@" >"$work/report" 2>"$work/err") ||
    status=$?
  { grep -E '^(Examined|[0-9]+ line|Found)' "$work/report" || true; } | tr -d '\r' | sed 's/^/   /'
  read -r seconds kilobytes <"$work/time" || true
  printf '   wall %s s, peak memory %s MB, report %s bytes, status %s\n' "$seconds" \
    "$((kilobytes / 1024))" "$(stat -c %s "$work/report")" "$status"
  if [ "$status" -ne 0 ] || grep -q -e 'No enough memory' -e 'Too much text' -e 'Internal error' "$work/report"; then
    echo "   FAILED:"
    head -c 2000 "$work/err"
    failed=1
  fi
}

search "tree of $files files" -r -+ tree
search "single file of $mebibytes MiB" -+ big/big.txt
exit "$failed"
