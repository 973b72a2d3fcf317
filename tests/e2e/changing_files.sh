#!/usr/bin/env bash
# A file that changes between the two passes: pass 1 reads it, pass 2 reads
# it again for the excerpt. Whether it shrinks, grows, is rewritten, emptied,
# removed, or replaced by a FIFO or a folder, the excerpt shows what is there
# now (or nothing), and the run ends normally.
#
# The report goes into a FIFO that this script reads. Pass 1 ends with a
# list of 2000 excluded files, far more than the pipe and the output buffer
# hold, so once the summary has come through krov is still writing pass 1
# and has not started pass 2: that is when the file is changed.
source "$(dirname "$0")/lib.bash"
start "$1"

cd "$tree" || exit 2
mkdir pair filler
block() { for n in $(seq 1 12); do echo "int g$n(int v){return v*$n;}"; done; }
{ echo 'int a_first;'; block; } >pair/a.cpp
{ echo 'int b_first_one;'; block; } >pair/b.cpp
cp pair/b.cpp "$scratch/b.orig"
fillers=()
for i in $(seq -w 0 1999); do fillers+=("f_filler_file_with_a_name_long_enough_to_fill_$i.dat"); done
(cd filler && touch "${fillers[@]}")

pass1() {
  cat <<'EOF'
Current settings:^M$
  Output file = "report.fifo"^M$
  Suspicious files(s) = "++selftest++/pair" "++selftest++/filler" ^M$
  Ignore line breaks = No^M$
  Recurse into subdirectories = No^M$
  Number of lines/words that must match  = 8^M$
  Compress white spaces = Yes^M$
  Skip comments = Yes^M$
  Skip strings = Yes^M$
  Number of path(s) before plagiarism source(s) = 0^M$
  Exclude same name files = Yes^M$
  List excluded files = Yes^M$
  Number of source lines to report = 999^M$
  Show all match places in report = Yes^M$
  Report type: Full^M$
  Forced Language: Unknown^M$
  Language extensions to filter by: Unknown^M$
^M$
Examined 2002 files in 2 folders. 2000 files excluded. ^M$
26 line(s)/paragraph(s) processed in 2 files. ^M$
Found 2 similar fragments.^M$
^M$
Excluded 2000 files:^M$
EOF
  printf 'Excluded file /T/filler/%s - extension unknown^M$\n' "${fillers[@]}"
  printf '^M$\n^M$\n'
}
block_excerpt() { block | awk '{ printf "%04d %s$\n", NR, $0 }'; }
# pass2 EXCERPT_OF_B: the two places in full style, b.cpp first.
pass2() {
  cat <<'EOF'
Fragment 0001, occurence 1, 318 matching characters, 12 line(s)/paragraph(s), from 2^M$
Data set #1, file offset 17 (hex 11), file: /T/pair/b.cpp^M$
EOF
  printf '%s' "$1"
  cat <<'EOF'
^M$
Fragment 0001, occurence 2, 318 matching characters, 12 line(s)/paragraph(s), from 2^M$
Data set #1, file offset 13 (hex d), file: /T/pair/a.cpp^M$
EOF
  block_excerpt
  echo '^M$'
}

# changed_run WHAT CHANGE: b.cpp restored, krov started, CHANGE run in the
# pair folder between the passes, the whole report in $out.
changed_run() {
  local what=$1 change=$2
  rm -rf "$tree/pair/b.cpp" "$scratch/report.fifo"
  cp "$scratch/b.orig" "$tree/pair/b.cpp"
  mkfifo "$scratch/report.fifo"
  out_count=$((out_count + 1))
  out=$scratch/out.$out_count
  (cd "$scratch" && exec timeout -k 5 "$limit" "$krov" -a -+ -o report.fifo \
    ++selftest++/pair ++selftest++/filler </dev/null >"$scratch/console" 2>&1) &
  local krov_pid=$!
  timeout -k 5 "$limit" bash -c '
    exec 3<"$1"
    while IFS= read -r line <&3; do
      printf "%s\n" "$line"
      case $line in Examined*) break ;; esac
    done
    (cd "$2" && eval "$3") || exit 3
    cat <&3' _ "$scratch/report.fifo" "$tree/pair" "$change" >"$out"
  local reader=$?
  wait "$krov_pid"
  status=$?
  [ "$reader" -eq 0 ] || fail "$what: reading the report failed or hung ($reader)"
  [ "$status" -ne 124 ] || fail "$what: krov did not end within $limit s"
  expect_status 0 "$what"
  [ ! -s "$scratch/console" ] || fail "$what: krov wrote to the console: $(head -c 200 "$scratch/console")"
}

changed_run "unchanged" ":"
{ pass1; pass2 "$(block_excerpt)
"; } | expect_output "unchanged"

changed_run "shrinks" "head -n 6 b.cpp >b.new && mv b.new b.cpp"
{ pass1; pass2 "$(block_excerpt | head -n 5)
"; } | expect_output "shrinks"

changed_run "grows" "seq 1 30 | sed 's/^/int more/; s/$/;/' >>b.cpp"
{ pass1; pass2 "$(block_excerpt)
"; } | expect_output "grows"

# The old offset now falls inside the first line of the new text.
changed_run "rewritten" "seq -w 1 20 | sed 's/.*/rewritten line & with other text/' >b.cpp"
{
  pass1
  pass2 "0001  with other text\$
$(seq -w 2 12 | awk '{ printf "%04d rewritten line %s with other text$\n", NR + 1, $0 }')
"
} | expect_output "rewritten"

for change in "emptied:: >b.cpp" "removed:rm b.cpp" "replaced by a FIFO:rm b.cpp && mkfifo b.cpp" \
  "replaced by a folder:rm b.cpp && mkdir b.cpp"; do
  changed_run "${change%%:*}" "${change#*:}"
  { pass1; pass2 ""; } | expect_output "${change%%:*}"
done

finish
