#!/usr/bin/env bash
# Symbolic-link loops under -r: links to folders (back up, to themselves, to
# the root) are never descended into, a folder named through a link is still
# searched, and a pair of links that point at each other is a file that cannot
# be opened. Every walk ends within seconds.
source "$(dirname "$0")/lib.bash"
start "$1"
limit=10

cd "$tree" || exit 2
printf 'int a%d = %d;\n' 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 10 10 >a.cpp
mkdir sub
printf 'long b%d;\n' 1 2 3 4 5 >sub/b.cpp
ln -s .. sub/up
ln -s . sub/self
ln -s / sub/root
ln -s pong.cpp ping.cpp
ln -s ping.cpp pong.cpp
ln -s sub alias

run "$scratch" -r -v -+ ++selftest++
expect_status 0 "recursive walk over link loops"
{
  verbose_settings '"++selftest++" ' Yes
  cat <<'EOF'
Examined 4 files in 2 folders. 2 files excluded. ^M$
15 line(s)/paragraph(s) processed in 2 files. ^M$
Found 0 similar fragments.^M$
^M$
Excluded 2 files:^M$
Excluded file /T/ping.cpp - can't open^M$
Excluded file /T/pong.cpp - can't open^M$
^M$
^M$
EOF
} | expect_output "recursive walk over link loops"

# Named on the command line, a link to a folder is searched; the links
# inside it are still not followed.
run "$scratch" -r -v -+ ++selftest++/alias
expect_status 0 "link to a folder named as an argument"
{
  verbose_settings '"++selftest++/alias" ' Yes
  cat <<'EOF'
Examined 1 file in 1 folder. 0 files excluded. ^M$
5 line(s)/paragraph(s) processed in 1 file. ^M$
Found 0 similar fragments.^M$
^M$
EOF
} | expect_output "link to a folder named as an argument"

run "$scratch" -r -v -+ ++selftest++/sub/up
expect_status 0 "link back up named as an argument"
{
  verbose_settings '"++selftest++/sub/up" ' Yes
  cat <<'EOF'
Examined 4 files in 2 folders. 2 files excluded. ^M$
15 line(s)/paragraph(s) processed in 2 files. ^M$
Found 0 similar fragments.^M$
^M$
Excluded 2 files:^M$
Excluded file /T/sub/up/ping.cpp - can't open^M$
Excluded file /T/sub/up/pong.cpp - can't open^M$
^M$
^M$
EOF
} | expect_output "link back up named as an argument"

# A mask carried down through the tree meets the same links.
run "$scratch" -r -b -+ '++selftest++/*.cpp'
expect_status 0 "recursive mask over link loops"
expect_output "recursive mask over link loops" <<'EOF'
Examined 4 files in 2 folders. 2 files excluded. ^M$
15 line(s)/paragraph(s) processed in 2 files. ^M$
Found 0 similar fragments.^M$
^M$
EOF

finish
