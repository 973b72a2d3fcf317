#!/usr/bin/env bash
# The -o file inside the scanned folder. It is created (emptied) before the
# walk, so the walk finds it like any other file, report.txt as Text: while
# nothing has been flushed into it yet it is an empty text, and once the
# report has grown past the output buffer it holds the start of the report,
# whose long settings line makes it binary. Either way it is harmless: the
# run ends normally and the report is complete in the file.
source "$(dirname "$0")/lib.bash"
start "$1"

cd "$tree" || exit 2
block() { for n in $(seq 1 10); do echo "int h$n(int v){return v-$n;}"; done; }
{ block; echo 'int in_a;'; } >a.cpp
{ block; echo 'int in_b;'; } >b.cpp
mkdir out
# An old report that copies a.cpp: it is emptied before anything reads it.
cp a.cpp report.txt
cp a.cpp out/report.txt

section() {
  cat <<'EOF'
2 fragments up to 262 matching characters (524 characters total):^M$
/T/a.cpp, line(s)/paragraph(s) 1^M$
/T/b.cpp, line(s)/paragraph(s) 1^M$
EOF
  block | awk '{ printf "%04d %s$\n", NR, $0 }'
  echo '^M$'
}

run "$scratch" -b -k4 -+ -o ++selftest++/report.txt ++selftest++
expect_status 0 "report inside the folder"
expect_output "report inside the folder" </dev/null
out=$tree/report.txt
{
  cat <<'EOF'
Examined 3 files in 1 folder. 0 files excluded. ^M$
22 line(s)/paragraph(s) processed in 3 files. ^M$
Found 2 similar fragments.^M$
^M$
EOF
  section
} | expect_output "report inside the folder, the report"

rm report.txt
run "$scratch" -r -b -k4 -+ -o ++selftest++/out/report.txt ++selftest++
expect_status 0 "report in a subfolder under -r"
out=$tree/out/report.txt
{
  cat <<'EOF'
Examined 3 files in 2 folders. 0 files excluded. ^M$
22 line(s)/paragraph(s) processed in 3 files. ^M$
Found 2 similar fragments.^M$
^M$
EOF
  section
} | expect_output "report in a subfolder under -r, the report"

# 17 more arguments of 4000 characters, all naming a.cpp, make the settings
# listing longer than the output buffer: part of it is in report.txt before
# the walk reads it.
rm -f out/report.txt
long=++selftest++/$(printf '%2000s' '' | sed 's| |./|g')a.cpp
args=()
for i in $(seq 1 17); do args+=("$long"); done
run "$scratch" -v -+ -o ++selftest++/report.txt ++selftest++ "${args[@]}"
expect_status 0 "report flushed before the walk reads it"
out=$tree/report.txt
report=$(masked "$out" | tr -d '\r')
for line in 'Examined 20 files in 18 folders. 18 files excluded. ' \
  '22 line(s)/paragraph(s) processed in 2 files. ' 'Found 2 similar fragments.' \
  'Excluded 18 files:' 'Excluded file /T/report.txt - binary (non-text)' \
  '2 fragments up to 262 matching characters (524 characters total):'; do
  grep -qxF -- "$line" <<<"$report" || fail "report flushed before the walk: no line '$line'"
done
[ "$(grep -c -xF 'Excluded file /T/a.cpp - same name as /T/a.cpp' <<<"$report")" -eq 17 ] ||
  fail "report flushed before the walk: the 17 repeated names are not all excluded"
[ "$(tail -c 3 "$out" | od -An -c | tr -d ' ')" = '\n\r\n' ] ||
  fail "report flushed before the walk: the report does not end with its excerpt"

finish
