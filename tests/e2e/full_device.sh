#!/usr/bin/env bash
# A report that cannot be written is a failure: to a full device, through -o
# or standard output, with a report small enough to sit in the output buffer
# until the end or large enough to fail on the way, and to a closed standard
# output. The run goes on to its end, then says "Error writing the report" on
# standard error and ends with status 255 (-1).
source "$(dirname "$0")/lib.bash"
start "$1"

cd "$tree" || exit 2
block() { for n in $(seq 1 10); do echo "int k$n(int v){return v%$n;}"; done; }
{ block; echo 'int in_a;'; } >a.cpp
{ block; echo 'int in_b;'; } >b.cpp
# Enough excluded files for a listing far past the output buffer.
mkdir many
(cd many && touch $(seq -f 'excluded_file_with_a_rather_long_name_%05g.dat' 1 3000))

error='Kestrova Fatal Error: Error writing the report'

# run_to HOW ARGS...: krov with its standard output sent to /dev/full or
# closed, as HOW says.
run_to() {
  local how=$1
  shift
  out_count=$((out_count + 1))
  out=$scratch/out.$out_count
  err=$scratch/err.$out_count
  : >"$out"
  case $how in
    full) (cd "$scratch" && exec timeout -k 5 "$limit" "$krov" "$@" </dev/null >/dev/full 2>"$err") ;;
    closed) (cd "$scratch" && exec timeout -k 5 "$limit" "$krov" "$@" </dev/null >&- 2>"$err") ;;
  esac
  status=$?
}

expect_write_error() {
  expect_status 255 "$1"
  [ "$(cat "$err")" = "$error" ] || fail "$1: standard error is '$(head -c 300 "$err")'"
}

run "$scratch" -v -+ -o /dev/full ++selftest++
expect_write_error "small report to -o /dev/full"
expect_output "small report to -o /dev/full, console" </dev/null

run "$scratch" -v -+ -o /dev/full ++selftest++ ++selftest++/many
expect_write_error "large report to -o /dev/full"
expect_output "large report to -o /dev/full, console" </dev/null

run_to full -v -+ ++selftest++
expect_write_error "small report on a full standard output"

run_to full -a -+ ++selftest++ ++selftest++/many
expect_write_error "large report on a full standard output"

run_to closed -v -+ ++selftest++ ++selftest++/many
expect_write_error "report on a closed standard output"

# The usage text is output too: lost, it is no success.
run_to full -h
expect_write_error "usage on a full standard output"
run_to full --format=json -+ ++selftest++ ++selftest++/many
expect_write_error "JSON report on a full standard output"

# The same runs with room to write succeed.
run "$scratch" -b -+ ++selftest++ ++selftest++/many
expect_status 0 "the same report with room to write"
[ ! -s "$err" ] || fail "the same report with room to write: standard error is not empty"

finish
