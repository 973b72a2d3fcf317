#!/usr/bin/env bash
# krov-mpi on 1, 2, 3 and 4 processes writes the bytes krov writes and ends
# with its status, over a tree with shared fragments, whole-file copies (one
# of them far from its original, in another round), same names, every
# reason for an exclusion, huge files whose windows go in several steps and
# more files than a round holds: in the text styles, JSON, SARIF and HTML,
# with -p, -i, --submissions, --base, the report limit, an invalid path and
# a command-line error, and when the report cannot be written.
# usage: same_report.sh KROV KROV_MPI   (KROV_MPIRUN: the launcher, default mpirun)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.bash"
start "$1"
krov_mpi=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
source "$here/../mixed_tree.bash"
make_mixed_tree

cd "$tree" || exit 2
# A copy of an early file behind the huge ones: its original was searched
# rounds before it.
cp src/d01/f01_02.cpp big/zz_late_copy.cpp
# More files than one round takes, sharing fragments.
mkdir -p many
for f in $(seq 1 2100); do
  printf 'int many_%d;\nshared_a(%d);\nshared_b();\nshared_c();\nshared_d();\nshared_e();\nshared_f();\nshared_g();\nshared_h();\n' \
    "$f" $((f % 7)) >"many/m$f.c"
done
printf 'd02/\n*_07.cpp\n' >src/.gitignore
# A class: the samples, each a submission, one of them twice under new names.
samples=$here/../../../samples
for f in "$samples"/java/*.java "$samples"/c/*.c; do
  name=$(basename "$f")
  mkdir -p "class/${name%.*}" && cp "$f" "class/${name%.*}/"
done
mkdir -p class/renamed && sed 's/[a-z]*[Gg]rade[a-z]*/mark/g' "$samples/c/anna_grades.c" >class/renamed/r.c
cd "$scratch" || exit 2

# KROV_MPIRUN names another launcher (mpiexec.mpich).
read -r -a launcher <<<"${KROV_MPIRUN:-mpirun}"
if ! command -v "${launcher[0]}" >/dev/null; then
  missing "${launcher[0]} (Debian openmpi-bin) is not installed"
  finish
fi
if "${launcher[0]}" --version 2>&1 | grep -q "Open MPI"; then
  # More processes than cores; and CI runs as root, which Open MPI refuses
  # unless told.
  launcher+=(--oversubscribe)
  [ "$(id -u)" = 0 ] && launcher+=(--allow-run-as-root)
fi

# run_mpi PROCESSES ARGS...: as run, with krov-mpi on that many processes.
run_mpi() {
  local processes=$1
  shift
  out_count=$((out_count + 1))
  out=$scratch/out.$out_count
  err=$scratch/err.$out_count
  timeout -k 5 $((limit * 4)) "${launcher[@]}" -np "$processes" "$krov_mpi" "$@" \
    </dev/null >"$out" 2>"$err"
  status=$?
  [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "krov-mpi $* did not end"
}

# check NAME ARGS...: every count of processes gives krov's bytes on standard
# output and its status; standard error holds krov's lines too (the launcher
# adds its own note when the status is not 0).
check() {
  local name=$1
  shift
  run "$scratch" "$@"
  local want_out=$out want_err=$err want_status=$status
  for processes in 1 2 3 4; do
    run_mpi "$processes" "$@"
    [ "$status" = "$want_status" ] ||
      fail "$name: $processes processes exit $status, krov exit $want_status"
    if ! cmp -s "$want_out" "$out"; then
      fail "$name: $processes processes: the report differs from krov's"
      diff "$want_out" "$out" | head -6 | cut -c1-200
    fi
    if [ "$want_status" = 0 ]; then
      cmp -s "$want_err" "$err" || fail "$name: $processes processes: standard error differs"
    elif grep -qvxFf "$err" "$want_err"; then
      fail "$name: $processes processes: standard error lacks what krov says there"
    fi
  done
  out=$want_out
}

t=++selftest++
check "full report" -+ -a -r $t/src
grep -aq " - copy of " "$out" || fail "full report: no whole-file copy"
check "words, huge files" -+ -a -r -i $t/src $t/big
check "many files, a late copy" -+ -v -r $t/src $t/many $t/big
grep -aq "zz_late_copy.cpp - copy of " "$out" || fail "the late copy was not found"
check "plagiarism sources" -+ -v -r $t/src -p $t/sources $t/big
check "same names kept, report limit" -+ -r -d -u --max-data-sets=7 $t/src
check "walk exclusions" -+ -v -r --gitignore --exclude='*_0[3-5].cpp' --exclude='d08/' $t/src
check "invalid path" -+ -b -r $t/src $t/none/x
expect_status 250 "invalid path"
check "handed-out code" -+ -b -r --base=$t/handout $t/src
check "marked blocks, words" -+ -b -r -i -m --markers --base=$t/handout $t/src
check "JSON, submissions" -+ --format=json -r -i -5 --submissions --pairs=40 --base=$t/handout/h1.cpp $t/src
check "SARIF" -+ --format=sarif -r $t/src
check "HTML, submissions" -+ --format=html -r --submissions $t/src
check "class" -+ --class -r --submissions $t/class
grep -aq "renamed" "$out" || fail "class: the renamed copy is not paired"
check "class, JSON" -+ --class --format=json -r --submissions $t/class
check "command-line error" -+ --max-data-sets=x -r $t/src
expect_status 247 "a bad value"
check "report not written" -+ -r -o /dev/full $t/src
check "output folder missing" -+ -r -o $t/none/report.txt $t/src

finish
