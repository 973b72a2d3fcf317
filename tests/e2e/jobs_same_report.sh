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

source "$(dirname "$0")/mixed_tree.bash"
make_mixed_tree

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
