#!/usr/bin/env bash
# Runs one golden case: krov with the case's arguments, in a fresh copy of
# its in/ folder, then compares standard output and standard error byte for
# byte and the exit status. Usage: run_case.sh KROV CASE_DIR OUT_DIR
#
# The copy lives in /tmp/kg.XXXXXX (always 14 characters, so report lines
# keep their lengths); in the output that folder is written /tmp/kg.XXXXXX.
# in/ may be a link into fixtures/ when several cases read the same files.
# Files of every case: args (one argument a line), expected.out,
# expected.err (empty when krov prints nothing there: a message that appears
# where none was is as much a change as one that goes) and expected.exit;
# standard output and error are compared after that substitution.
# Optional files of a case:
#   setup            bash script run in the copy before krov (FIFOs, links...)
#   expected.files/  files krov must have written into the copy (-o)
set -u
krov=$1 case_dir=$2 out_dir=$3
mkdir -p "$out_dir"
work=$(mktemp -d /tmp/kg.XXXXXX) || exit 2
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
[ -d "$case_dir/in" ] && cp -a "$case_dir/in/." "$work/"
if [ -f "$case_dir/setup" ]; then
  (cd "$work" && bash "$case_dir/setup") || { echo "setup failed"; exit 1; }
fi
mapfile -t args < "$case_dir/args"
(cd "$work" && exec "$krov" "${args[@]}" </dev/null >"$out_dir/raw.out" 2>"$out_dir/raw.err")
status=$?

masked() { LC_ALL=C sed -e "s|$work|/tmp/kg.XXXXXX|g" "$1"; }
masked "$out_dir/raw.out" >"$out_dir/actual.out"
masked "$out_dir/raw.err" >"$out_dir/actual.err"

failed=0
if ! cmp -s "$out_dir/actual.out" "$case_dir/expected.out"; then
  echo "standard output differs: diff $case_dir/expected.out $out_dir/actual.out"
  diff <(cat -A "$case_dir/expected.out") <(cat -A "$out_dir/actual.out") | head -40
  failed=1
fi
expected_exit=$(tr -d ' \r\n' <"$case_dir/expected.exit")
if [ "$status" != "$expected_exit" ]; then
  echo "exit status $status, expected $expected_exit"
  failed=1
fi
if [ ! -f "$case_dir/expected.err" ]; then
  echo "the case has no expected.err (make it empty when nothing is printed there)"
  failed=1
elif ! cmp -s "$out_dir/actual.err" "$case_dir/expected.err"; then
  echo "standard error differs:"
  diff <(cat -A "$case_dir/expected.err") <(cat -A "$out_dir/actual.err") | head -20
  failed=1
fi
if [ -d "$case_dir/expected.files" ]; then
  for expected in "$case_dir/expected.files"/*; do
    name=$(basename "$expected")
    if ! masked "$work/$name" 2>/dev/null | cmp -s - "$expected"; then
      echo "file $name differs or is missing"
      failed=1
    fi
  done
fi
exit $failed
