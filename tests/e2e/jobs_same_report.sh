#!/usr/bin/env bash
# Reading on several threads changes nothing in the report: over a tree with
# shared fragments, whole-file copies, same-name files, every reason for an
# exclusion, more files than are read ahead and more bytes than are held in
# flight, --jobs=1, 2, 3 and 8 and the default give the same bytes and the
# same status, in every report style that lists what the search found, also
# with handed-out code (--base) and blocks marked as intended (--markers).
# CI runs this script on a ThreadSanitizer build.
source "$(dirname "$0")/lib.bash"
start "$1"

cd "$tree" || exit 2
# 300 fragments of 10 lines; each file takes a few of them between lines of
# its own, so data sets join places from many files and folders.
make_file() {  # make_file PATH SEED FRAGMENTS
  awk -v seed="$2" -v take="$3" -v name="$1" 'BEGIN {
    srand(seed)
    for (k = 0; k < take; k++) {
      printf "int own_%d_%d = %d; // %s\n", seed, k, k, name
      f = int(rand() * 300)
      for (l = 0; l < 10; l++) printf "value_%d = fragment_%d(line_%d) + %d;\n", f, f, l, l
    }
  }' >"$1"
}
for d in $(seq -w 1 12); do
  mkdir -p "src/d$d"
  for f in $(seq -w 1 30); do make_file "src/d$d/f${d}_$f.cpp" "$((10#$d * 100 + 10#$f))" 4; done
  # Same name in every folder, different text.
  make_file "src/d$d/common.java" "$((10#$d * 7))" 3
  cp "src/d$d/f${d}_01.cpp" "src/d$d/f${d}_01_copy.cpp"   # a whole-file copy
  printf 'not a source\n' >"src/d$d/notes.dat"             # unknown extension
done
printf 'int a;\n\0binary\n' >src/d03/binary.cpp            # binary
ln -s missing.cpp src/d04/broken.cpp                        # can't open
mkfifo src/d05/pipe.cpp                                     # can't open, never blocks
mkdir -p sources
for f in $(seq -w 1 20); do make_file "sources/s$f.c" "$((9000 + 10#$f))" 5; done
# Three files of about 6 MB: more than the bytes read ahead of the commit.
mkdir -p big
for b in 1 2 3; do
  awk -v b="$b" 'BEGIN { for (i = 0; i < 180000; i++) printf "big_%d_line(%d, %d);\n", b, i, i * 7
                         for (l = 0; l < 10; l++) printf "value_7 = fragment_7(line_%d) + %d;\n", l, l }' >"big/big$b.cpp"
done

# Handed-out code: fragments that the files of src/ share too. Its files go
# through the readers like the rest, and while any is read each look-up is
# settled before the next file's windows are left out.
mkdir -p handout
for h in 1 2 3; do make_file "handout/h$h.cpp" "$((500 + h))" 6; done
# Marked blocks between shared fragments, in line and block comments, in
# every third folder.
for d in 03 06 09 12; do
  for f in 1 2; do
    make_file "$scratch/before" "$((700 + 10#$d * 10 + f))" 2
    make_file "$scratch/marked" "$((800 + 10#$d * 10 + f))" 3
    make_file "$scratch/after" "$((900 + 10#$d * 10 + f))" 2
    { cat "$scratch/before"; echo "// KROV:OFF generated"; cat "$scratch/marked"
      echo "/* krov:on */"; cat "$scratch/after"; } >"src/d$d/marked_$f.cpp"
  done
done
rm "$scratch/before" "$scratch/marked" "$scratch/after"

# check_runs NAME ARGS...: every --jobs gives the bytes and status of --jobs=1.
check_runs() {
  local name=$1
  shift
  run "$scratch" --jobs=1 -+ "$@"
  local base_out=$out base_status=$status
  [ -s "$base_out" ] || fail "$name: --jobs=1 wrote nothing"
  # Nothing here goes to standard error; a sanitizer's finding would.
  [ ! -s "$err" ] || fail "$name: --jobs=1 wrote to standard error: $(head -c 300 "$err")"
  for jobs in 2 3 8 default; do
    if [ "$jobs" = default ]; then run "$scratch" -+ "$@"; else run "$scratch" --jobs=$jobs -+ "$@"; fi
    [ "$status" = "$base_status" ] || fail "$name: --jobs=$jobs exit $status, --jobs=1 exit $base_status"
    [ ! -s "$err" ] || fail "$name: --jobs=$jobs wrote to standard error: $(head -c 300 "$err")"
    # The settings listing names the long options given; nothing else may differ.
    if ! cmp -s <(grep -av -- '--jobs' "$base_out") <(grep -av -- '--jobs' "$out"); then
      fail "$name: --jobs=$jobs report differs from --jobs=1"
      diff <(grep -av -- '--jobs' "$base_out") <(grep -av -- '--jobs' "$out") | head -10 | cut -c1-200
    fi
  done
  out=$base_out
}

# fragments: the number of fragments of the last run's report.
fragments() { sed -n 's/^Found \([0-9]*\) similar fragments.*/\1/p' "$out"; }

# The tree really has what the runs must agree on.
check_runs "full report" -a -r ++selftest++/src
for what in " - extension unknown" " - same name as " " - can't open" " - binary (non-text)" " - copy of "; do
  grep -aq -- "$what" "$out" || fail "full report: no exclusion with \"$what\""
done
# The report limit cuts the listing short.
shown=$(grep -ac "^Fragment " "$out")
found=$(fragments)
[ "$shown" -gt 100 ] && [ "$shown" -lt "${found:-0}" ] ||
  fail "full report: $shown places shown of ${found:-no} found; the limit is not reached"

check_runs "word mode" -a -r -i ++selftest++/src
check_runs "plagiarism sources" -v -r ++selftest++/src -p ++selftest++/sources ++selftest++/big
grep -aq "sources/s" "$out" || fail "plagiarism sources: no place in a source"
check_runs "same names kept" -r -d -u --max-data-sets=7 ++selftest++/src
check_runs "machine-readable" --format=json -r -i -5 ++selftest++/src
# An invalid path after files were read: they are searched first.
# Files and folders the walk leaves out wait for their turn like the rest.
check_runs "walk exclusions" -v -r --exclude='*_0[3-5].cpp' --exclude='d07/' ++selftest++/src
check_runs "invalid path" -b -r ++selftest++/src ++selftest++/none/x
expect_status 250 "invalid path"

check_runs "no base" -b -r ++selftest++/src
without=$(fragments)
check_runs "handed-out code" -b -r --base=++selftest++/handout ++selftest++/src
[ "$(fragments)" -lt "${without:-0}" ] || fail "--base: $(fragments) fragments, without it ${without:-none}"
check_runs "class with handed-out code" --format=json -r --submissions --pairs=40 \
  --base=++selftest++/handout/h1.cpp --base=++selftest++/handout/h2.cpp ++selftest++/src
grep -q '"basePaths"' "$out" || fail "--submissions --base: the report names no base"
check_runs "marked blocks" -a -r --markers ++selftest++/src
[ "$(fragments)" -lt "${without:-0}" ] || fail "--markers: $(fragments) fragments, without it ${without:-none}"
check_runs "marked blocks, words, comments kept" -b -r -i -m --markers \
  --base=++selftest++/handout ++selftest++/src

finish
