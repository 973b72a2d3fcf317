#!/usr/bin/env bash
# Lines and tokens at the 3200-byte limit: 3199 bytes are text, 3200 make a
# file binary (a word, a run of blanks, a line ending on a word or on the
# blank before one); white space and comments that compression removes do
# not count. A shared 3199-byte line is shown in the excerpt as two numbered
# lines (3189 bytes and the rest), wrapped at the excerpt width.
source "$(dirname "$0")/lib.bash"
start "$1"

cd "$tree" || exit 2
repeat() { local i; for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done; }
long=$(repeat 'abcd ' 639)abcd  # 3199 bytes, words and single blanks
{ repeat x 3199; printf '\nshort\nend\n'; } >ok3199.txt
repeat x 3200 >word3200.txt
{ repeat 'abcd ' 639; printf 'abcde\n'; } >line3200.txt
printf '%s x\n' "$long" >blank3200.txt
{ printf a; repeat ' ' 3200; printf 'b\n'; } >spaces3200.txt
{ printf int; repeat ' ' 3000; printf 'x;  // '; repeat c 5000; printf '\nint y;\n'; } >spaces.cpp
for name in wrap1 wrap2; do
  {
    printf 'line %d of the shared text\n' 1 2 3 4
    printf '%s\n' "$long"
    printf 'line %d of the shared text\n' 6 7 8 9 10
    printf 'only in %s\n' "$name"
  } >$name.txt
done

run "$scratch" -v -+ ++selftest++
expect_status 0 "lines at the limit"
{
  verbose_settings '"++selftest++" ' No
  cat <<'EOF'
Examined 8 files in 1 folder. 4 files excluded. ^M$
27 line(s)/paragraph(s) processed in 4 files. ^M$
Found 2 similar fragments.^M$
^M$
Excluded 4 files:^M$
Excluded file /T/blank3200.txt - binary (non-text)^M$
Excluded file /T/line3200.txt - binary (non-text)^M$
Excluded file /T/spaces3200.txt - binary (non-text)^M$
Excluded file /T/word3200.txt - binary (non-text)^M$
^M$
^M$
2 fragments up to 3425 matching characters (6850 characters total):^M$
/T/wrap1.txt, line(s)/paragraph(s) 1^M$
/T/wrap2.txt, line(s)/paragraph(s) 1^M$
0001 line 1 of the shared text$
0002 line 2 of the shared text$
0003 line 3 of the shared text$
0004 line 4 of the shared text$
EOF
  # 3189 bytes in pieces of 70 (cut after the last blank that fits in 71),
  # then 39; the piece has no line end of its own, yet the next numbered
  # line starts on a line of its own.
  piece=$(repeat 'abcd ' 14)
  echo "0005 $piece^M\$"
  for ((i = 1; i < 45; i++)); do echo "     $piece^M\$"; done
  echo "     abcd abcd abcd abcd abcd abcd abcd abcd^M\$"
  echo "0006  abcd abcd\$"
  cat <<'EOF'
0007 line 6 of the shared text$
0008 line 7 of the shared text$
0009 line 8 of the shared text$
0010 line 9 of the shared text$
^M$
EOF
} | expect_output "lines at the limit"

# The longest line of the report: the excerpt never goes past 78 bytes.
longest=$(masked "$out" | tr -d '\r' | awk '{ if (length($0) > n) n = length($0) } END { print n }')
[ "$longest" -le 78 ] || fail "a report line of $longest bytes"

finish
