#!/usr/bin/env bash
# A search that runs out of memory, on one reader or several: under an address-space limit that a tree
# of three million distinct lines exceeds, krov gives the search state back,
# prints its two-line message where the report goes, prints no summary and
# ends with status 255 (-1). The sanitizers reserve far more address space
# than any such limit allows, so a sanitizer build cannot run this test
# (CMakeLists.txt does not register it there).
source "$(dirname "$0")/lib.bash"
start "$1"

if nm -an "$krov" 2>/dev/null | grep -qE '__(asan|tsan)_init' ||
   ldd "$krov" 2>/dev/null | grep -qE 'lib(asan|tsan)'; then
  missing "krov is built with a sanitizer, which ulimit -v breaks"
  finish
fi

# Well above what krov needs to start and read a small tree (about 10 MB),
# well below what the index of the big tree takes.
memory_kb=40000
cd "$tree" || exit 2
printf 'int a;\n' >small.cpp
(cd "$scratch" && ulimit -v "$memory_kb" && exec "$krov" -b -+ ++selftest++/small.cpp >"$scratch/small.out" 2>&1) ||
  { echo "krov does not even start under ulimit -v $memory_kb"; cat "$scratch/small.out"; exit 1; }
for f in $(seq -w 1 30); do
  awk -v f="$f" 'BEGIN { for (i = 0; i < 100000; i++) printf "line %s %07d of a text\n", f, i }' >big$f.txt
done

message='No enough memory to finish this search.^M$
Close some applications or increase page file size and try again.^M$'

limited_run() {
  local dir=$1
  shift
  out_count=$((out_count + 1))
  out=$scratch/out.$out_count
  err=$scratch/err.$out_count
  (cd "$dir" && ulimit -v "$memory_kb" &&
    exec timeout -k 5 "$limit" "$krov" "$@" </dev/null >"$out" 2>"$err")
  status=$?
}

limited_run "$scratch" -b -+ ++selftest++
expect_status 255 "search out of memory"
printf '%s\n' "$message" | expect_output "search out of memory"
[ ! -s "$err" ] || fail "search out of memory: krov wrote to standard error: $(head -c 300 "$err")"

# Readers that run out of memory end the run the same way, whichever file
# failed first.
limited_run "$scratch" -b -+ --jobs=4 ++selftest++
expect_status 255 "search out of memory on four readers"
printf '%s\n' "$message" | expect_output "search out of memory on four readers"
[ ! -s "$err" ] || fail "out of memory on four readers: krov wrote to standard error: $(head -c 300 "$err")"

# One file whose units alone exceed the limit: the reader that holds it runs
# out of memory, and the run ends as above, on any number of readers.
mkdir "$scratch/one"
cat big*.txt >"$scratch/one/all.txt"
for jobs in 1 2 8; do
  limited_run "$scratch" -b -+ --jobs=$jobs one/all.txt ++selftest++/small.cpp
  expect_status 255 "one huge file, --jobs=$jobs"
  printf '%s\n' "$message" | expect_output "one huge file, --jobs=$jobs"
  [ ! -s "$err" ] || fail "one huge file, --jobs=$jobs: krov wrote to standard error: $(head -c 300 "$err")"
done
rm -r "$scratch/one"

# With -o the message is in the file; the settings listing before it stays.
limited_run "$scratch" -v -+ -o report.txt ++selftest++
expect_status 255 "search out of memory, report in a file"
expect_output "search out of memory, report in a file, console" </dev/null
out=$scratch/report.txt
{
  cat <<'EOF'
Current settings:^M$
  Output file = "report.txt"^M$
  Suspicious files(s) = "++selftest++" ^M$
  Ignore line breaks = No^M$
  Recurse into subdirectories = No^M$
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
  printf '%s\n' "$message"
} | expect_output "search out of memory, report in a file"

# The same tree without the limit is searched to the end.
run "$scratch" -b -+ ++selftest++
expect_status 0 "the same tree without a limit"
expect_output "the same tree without a limit" <<'EOF'
Examined 31 files in 1 folder. 0 files excluded. ^M$
3000001 line(s)/paragraph(s) processed in 31 files. ^M$
Found 0 similar fragments.^M$
^M$
EOF

finish
