# Shared by the end-to-end scripts (sourced, not a test of its own).
# A script calls `start KROV`, builds its tree under $tree, runs krov with
# `run DIR ARGS...`, checks with `expect_status` and `expect_output`, and ends
# with `finish`, which cleans up and exits 0 when every check passed, 1 when
# one failed and 77 (skipped) when a check could not run for want of a tool.
#
# The tree is the folder ++selftest++ inside $scratch: krov run in $scratch
# with paths below ++selftest++ prints no banner, whose copyright line is a
# setting of the build.

# A run that takes longer than this is taken for a hang.
limit=${KROV_E2E_TIMEOUT:-30}

start() {
  [ -x "$1" ] || { echo "usage: $0 KROV"; exit 2; }
  krov=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  # A fixed length keeps the lengths of report lines the same on every run.
  scratch=$(mktemp -d /tmp/krov-e2e.XXXXXX) || exit 2
  tree=$scratch/++selftest++
  mkdir "$tree"
  trap 'chmod -R u+rwx "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
}

# Failures are counted in a file, not a variable: checks often run at the end
# of a pipe, in a subshell whose variables are lost when it ends.
fail() {
  echo "FAIL: $*"
  echo "$*" >>"$scratch/failures"
}

# missing WHY: a check cannot run here, for want of a tool (a browser, a
# validator, git...). Elsewhere the test goes on with its other checks and
# finish ends it as skipped (77, the SKIP_RETURN_CODE of every script test in
# CMakeLists.txt), so ctest says "Skipped", never "Passed"; under CI
# (KROV_REQUIRE_VALIDATORS=1, set by .ci/run) every check must run, so a
# missing tool is a failure.
missing() {
  if [ "${KROV_REQUIRE_VALIDATORS:-0}" = 1 ]; then
    fail "$1 (KROV_REQUIRE_VALIDATORS=1: every check must run)"
  else
    echo "SKIP: $1"
    echo "$1" >>"$scratch/skipped"
  fi
}

# run DIR ARGS...: krov in DIR with standard output in $out, standard error
# in $err and the exit status in $status (124 when it ran out of time).
out_count=0
run() {
  local dir=$1
  shift
  out_count=$((out_count + 1))
  out=$scratch/out.$out_count
  err=$scratch/err.$out_count
  (cd "$dir" && exec timeout -k 5 "$limit" "$krov" "$@" </dev/null >"$out" 2>"$err")
  status=$?
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    fail "krov $* did not end within $limit s"
  fi
}

expect_status() {
  [ "$status" = "$1" ] || fail "exit status $status, expected $1 ($2)"
}

# The file with the scratch folder written as /T, so expected texts can name
# paths without knowing where the tree was built.
masked() { LC_ALL=C sed -e "s|$scratch/++selftest++|/T|g" "$1"; }

# expect_output WHAT < EXPECTED: the last run's standard output, masked and
# shown as `cat -A` shows it (^M$ ends a CR LF line, $ a lone line feed, ^I
# is a tab, M- marks a byte above 127), against the text on standard input.
expect_output() {
  local what=$1 expected=$scratch/expected
  cat >"$expected"
  if ! masked "$out" | cat -A | cmp -s - "$expected"; then
    fail "$what: standard output differs (- expected, + actual):"
    diff -u "$expected" <(masked "$out" | cat -A) | sed -n '3,40p'
  fi
}

# The settings listing of -v as expect_output shows it: ITEMS is the text
# after "Suspicious files(s) = ", RECURSE is Yes or No.
verbose_settings() {
  cat <<EOF
Current settings:^M$
  Output file = ""^M$
  Suspicious files(s) = $1^M$
  Ignore line breaks = No^M$
  Recurse into subdirectories = $2^M$
  Number of lines/words that must match  = 8^M$
  Compress white spaces = Yes^M$
  Skip comments = Yes^M$
  Skip strings = Yes^M$
  Number of path(s) before plagiarism source(s) = 0^M$
  Exclude same name files = Yes^M$
  List excluded files = Yes^M$
  Number of source lines to report = 4^M$
  Show all match places in report = No^M$
  Report type: Verbose^M$
  Forced Language: Unknown^M$
  Language extensions to filter by: Unknown^M$
^M$
EOF
}

# expect_data_sets N WHAT: the last run's JSON report holds N data sets.
# The reports are counted together by finish: a Python start per run would
# cost more than the runs.
expect_data_sets() {
  printf '%s\t%s\t%s\n' "$out" "$1" "$2" >>"$scratch/data_set_counts"
}

check_data_set_counts() {
  [ -f "$scratch/data_set_counts" ] || return 0
  python3 - "$scratch/data_set_counts" "$scratch/failures" <<'PY'
import json, sys
with open(sys.argv[1]) as listing, open(sys.argv[2], "a") as failures:
    for line in listing:
        path, expected, what = line.rstrip("\n").split("\t", 2)
        try:
            found = len(json.load(open(path))["dataSets"])
        except (OSError, ValueError, KeyError) as error:
            found = f"no report ({error})"
        if str(found) != expected:
            message = f"{what}: {found} data sets, expected {expected}"
            print("FAIL: " + message)
            failures.write(message + "\n")
PY
}

finish() {
  check_data_set_counts
  local failures=0
  [ -f "$scratch/failures" ] && failures=$(wc -l <"$scratch/failures")
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed in $(basename "$0")"
    exit 1
  fi
  if [ -f "$scratch/skipped" ]; then
    echo "SKIPPED: $(basename "$0") could not run every check: $(paste -sd';' "$scratch/skipped")"
    exit 77
  fi
  echo "PASS: $(basename "$0")"
  exit 0
}
