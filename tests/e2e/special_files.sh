#!/usr/bin/env bash
# FIFOs, sockets, devices and broken links among the files: each is excluded
# as "can't open" at once, whether the walk finds it or it is named, and
# nothing waits for a writer or reads an endless device.
source "$(dirname "$0")/lib.bash"
start "$1"

cd "$tree" || exit 2
printf '%s\n' 'int sum(int a, int b)' '{' '    int s = a + b;' '    return s;' '}' \
  'int twice(int x)' '{' '    return x + x;' '}' 'int zero() { return 0; }' >a.cpp
mkfifo fifo.cpp
perl -MSocket -e 'socket(my $s, PF_UNIX, SOCK_STREAM, 0) or die; bind($s, pack_sockaddr_un("sock.cpp")) or die' ||
  { echo "cannot make a socket"; exit 2; }
ln -s nowhere.cpp broken.cpp
ln -s /dev/zero zero.cpp
ln -s /dev/urandom urandom.cpp
mkdir folder.cpp

run "$scratch" -v -+ ++selftest++
expect_status 0 "walk over special files"
{
  verbose_settings '"++selftest++" ' No
  cat <<'EOF'
Examined 6 files in 1 folder. 5 files excluded. ^M$
10 line(s)/paragraph(s) processed in 1 file. ^M$
Found 0 similar fragments.^M$
^M$
Excluded 5 files:^M$
Excluded file /T/broken.cpp - can't open^M$
Excluded file /T/fifo.cpp - can't open^M$
Excluded file /T/sock.cpp - can't open^M$
Excluded file /T/urandom.cpp - can't open^M$
Excluded file /T/zero.cpp - can't open^M$
^M$
^M$
EOF
} | expect_output "walk over special files"

run "$scratch" -v -+ ++selftest++/fifo.cpp ++selftest++/sock.cpp ++selftest++/zero.cpp
expect_status 0 "special files named as arguments"
{
  verbose_settings '"++selftest++/fifo.cpp" "++selftest++/sock.cpp" "++selftest++/zero.cpp" ' No
  cat <<'EOF'
Examined 3 files in 3 folders. 3 files excluded. ^M$
0 line(s)/paragraph(s) processed in 0 files. ^M$
Found 0 similar fragments.^M$
^M$
Excluded 3 files:^M$
Excluded file /T/fifo.cpp - can't open^M$
Excluded file /T/sock.cpp - can't open^M$
Excluded file /T/zero.cpp - can't open^M$
^M$
^M$
EOF
} | expect_output "special files named as arguments"

# A broken link named on its own has no attributes: an invalid path.
run "$scratch" -+ ++selftest++/a.cpp ++selftest++/broken.cpp ++selftest++/fifo.cpp
expect_status 250 "broken link named as an argument"
expect_output "broken link named as an argument" <<'EOF'
Invalid path specified:^M$
++selftest++/broken.cpp^M$
EOF

# A mask reaches them the same way, and -l text forces no read either.
run "$scratch" -b -ltext -+ '++selftest++/*'
expect_status 0 "mask with a forced language"
expect_output "mask with a forced language" <<'EOF'
Examined 6 files in 1 folder. 5 files excluded. ^M$
10 line(s)/paragraph(s) processed in 1 file. ^M$
Found 0 similar fragments.^M$
^M$
EOF

# The dump of a special file writes nothing.
for name in fifo.cpp zero.cpp urandom.cpp sock.cpp; do
  run "$scratch" -_ "++selftest++/$name"
  expect_status 0 "dump of $name"
  expect_output "dump of $name" </dev/null
done

finish
