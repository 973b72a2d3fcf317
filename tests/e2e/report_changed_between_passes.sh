#!/usr/bin/env bash
# Source files that change between the two passes. Excerpts are read again
# from disk in pass 2: a file deleted since pass 1 gives an empty excerpt, a
# shortened one the lines that are left, and the run still ends with 0.
# Usage: report_changed_between_passes.sh KROV
#
# How the files are changed "between the passes": pass 1 ends with the
# excluded-files listing, here made far larger than a pipe and the output
# buffer hold together. When the summary line reaches the reader, krov has
# read every file and is still blocked writing that listing, so pass 2 cannot
# begin before the reader drains the pipe. No timing is involved.
set -u
krov=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d /tmp/kr.XXXXXX) || exit 2
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
dir=++selftest++
mkdir -p "$dir/pad"

block12='    if (fd < 0)
        return -1;
    while (left > 0) {
        ssize_t n = read(fd, buf, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        buf += n;
        left -= n;
    }
    return size - left;'
block8='    for (i = 0; i < count; i++) {
        if (scores[i] < lo)
            lo = scores[i];
        if (scores[i] > hi)
            hi = scores[i];
    }
    *low = lo;
    *high = hi;'
printf '%s\n' 'long fill(int fd, char *buf, long left, long size) {' "$block12" '}' >"$dir/short1.c"
printf '%s\n' '#include "fill.h"' 'long fill_all(int fd, char *buf, long left, long size) {' "$block12" '}' \
  >"$dir/short2.c"
printf '%s\n' 'void range(const int *scores, int count, int *low, int *high) {' "$block8" '}' >"$dir/gone1.c"
printf '%s\n' 'void limits(const int *scores, int count, int *low, int *high) {' "$block8" '}' >"$dir/gone2.c"
# 3000 files of an unknown extension: about 600 KB of exclusion messages.
long=$(printf 'x%.0s' {1..120})
for i in $(seq 1000 3999); do : >"$dir/pad/${long}_$i.dat"; done

mkfifo report.pipe
"$krov" -v -r -+ "$dir" >report.pipe 2>krov.err &
pid=$!
exec 3<report.pipe
# bash reads a pipe one byte at a time, so nothing past the summary is taken.
seen=0
while IFS= read -r line <&3; do
  case $line in Found*) seen=1; break ;; esac
done
if [ "$seen" != 1 ]; then
  echo "no summary line"; wait "$pid"; exit 1
fi
rm "$dir/gone2.c"
# short2.c keeps its two first lines and five of the place's thirteen.
{
  printf '%s\n' '#include "fill.h"' 'long fill_all(int fd, char *buf, long left, long size) {'
  printf '%s\n' "$block12" | head -n 5
} >"$dir/short2.c"
cat <&3 >rest.out
exec 3<&-
wait "$pid"
status=$?

failed=0
if [ "$status" != 0 ]; then
  echo "exit status $status, expected 0"; failed=1
fi
p="$work/$dir"
# The shortened file: the first four lines and the marker, since the fourth
# line was reached; the deleted file: the empty line of an empty excerpt.
{
  printf '%s\r\n' "2 fragments up to 137 matching characters (274 characters total):" \
    "$p/short1.c, line(s)/paragraph(s) 2"
  printf '%s' "$p/short2.c, line(s)/paragraph(s) 3"
  printf '\r\n0001     if (fd < 0)\n0002         return -1;\n0003     while (left > 0) {\n'
  printf '0004         ssize_t n = read(fd, buf, left);\n...5 lines skipped...\r\n\r\n'
  printf '%s\r\n' "2 fragments up to 98 matching characters (196 characters total):" \
    "$p/gone1.c, line(s)/paragraph(s) 2" "$p/gone2.c, line(s)/paragraph(s) 2" ""
} >expected.tail
size=$(wc -c <expected.tail)
if ! tail -c "$size" rest.out | cmp -s - expected.tail; then
  echo "report differs; expected it to end with:"
  cat -A expected.tail
  echo "got:"
  tail -c "$size" rest.out | cat -A
  failed=1
fi
if [ -s krov.err ]; then
  echo "unexpected standard error:"; cat krov.err; failed=1
fi
exit $failed
