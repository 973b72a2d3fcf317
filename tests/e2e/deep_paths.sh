#!/usr/bin/env bash
# Paths longer than the system's limit of 4095 characters: the walk lists
# what it can reach and passes over the folder it cannot open; a file whose
# full path is 4095 characters long is read, one of 4096 is excluded as of
# unknown extension; a path argument that is too long, or whose full path
# cannot be formed, is an invalid path. Nothing crashes or loops.
source "$(dirname "$0")/lib.bash"
start "$1"

# 17 levels of 250-character names below the tree; the tree's own path is
# 33 characters long (/tmp/krov-e2e.XXXXXX/++selftest++).
[ ${#tree} -eq 33 ] || { echo "unexpected scratch path $tree"; exit 2; }
level() { printf 'L%02d%s' "$1" "$(printf '%247s' '' | tr ' ' a)"; }
deep=
for i in $(seq 1 16); do deep+=$(level "$i")/; done
x41=$(printf '%41s' '' | tr ' ' x)
y42=$(printf '%42s' '' | tr ' ' y)
[ $((${#tree} + 1 + ${#deep} + ${#x41} + 4)) -eq 4095 ] || { echo "miscounted"; exit 2; }

block() { for n in 0 1 2 3 4 5 6 7 8 9; do echo "int f$n(int v){return v+$n;}"; done; }
{ block; echo 'int top;'; } >"$tree/top.cpp"
(
  cd "$tree" || exit 2
  for i in $(seq 1 16); do mkdir "$(level "$i")" && cd "$(level "$i")" || exit 2; done
  { block; echo 'int deep;'; } >a.cpp
  printf 'int x%d;\n' 1 2 3 >"$x41.cpp"
  printf 'int y%d;\n' 1 2 3 >"$y42.cpp"
  mkdir "$(level 17)" && cd "$(level 17)" || exit 2
  printf 'int z;\n' >deep.cpp
) || exit 2

run "$scratch" -r -v -+ ++selftest++
expect_status 0 "recursive walk into deep folders"
{
  verbose_settings '"++selftest++" ' Yes
  cat <<'EOF'
Examined 4 files in 18 folders. 1 file excluded. ^M$
25 line(s)/paragraph(s) processed in 3 files. ^M$
Found 2 similar fragments.^M$
^M$
Excluded 1 file:^M$
EOF
  echo "Excluded file /T/$deep$y42.cpp - extension unknown^M\$"
  cat <<'EOF'
^M$
^M$
2 fragments up to 260 matching characters (520 characters total):^M$
/T/top.cpp, line(s)/paragraph(s) 1^M$
EOF
  echo "/T/${deep}a.cpp, line(s)/paragraph(s) 1^M\$"
  cat <<'EOF'
0001 int f0(int v){return v+0;}$
0002 int f1(int v){return v+1;}$
0003 int f2(int v){return v+2;}$
0004 int f3(int v){return v+3;}$
0005 int f4(int v){return v+4;}$
0006 int f5(int v){return v+5;}$
0007 int f6(int v){return v+6;}$
0008 int f7(int v){return v+7;}$
0009 int f8(int v){return v+8;}$
0010 int f9(int v){return v+9;}$
^M$
EOF
} | expect_output "recursive walk into deep folders"

# Named one by one: full paths of 4055 and 4095 characters are fine.
run "$scratch" -+ "++selftest++/${deep}a.cpp" "++selftest++/$deep$x41.cpp"
expect_status 0 "deep files named as arguments"
expect_output "deep files named as arguments" <<'EOF'
Examined 2 files in 2 folders. 0 files excluded. ^M$
14 line(s)/paragraph(s) processed in 2 files. ^M$
Found 0 similar fragments.^M$
^M$
EOF

# A full path of 4096 characters is invalid, although the file exists.
run "$scratch" -+ "++selftest++/$deep$y42.cpp"
expect_status 250 "full path one character too long"
printf 'Invalid path specified:^M$\n++selftest++/%s%s.cpp^M$\n' "$deep" "$y42" |
  expect_output "full path one character too long"

# So is an argument that the system cannot look up at all.
run "$scratch" -+ "++selftest++/$deep$(level 17)/deep.cpp"
expect_status 250 "argument longer than the system allows"
printf 'Invalid path specified:^M$\n++selftest++/%s%s/deep.cpp^M$\n' "$deep" "$(level 17)" |
  expect_output "argument longer than the system allows"

# 2000 nested one-letter folders (full paths up to 4034 characters) are
# walked to the bottom: the walk goes as deep as paths can be.
mkdir -p "$tree/nest/$(printf 'n/%.0s' $(seq 1 2000))" &&
  printf 'int bottom;\n' >"$tree/nest/$(printf 'n/%.0s' $(seq 1 2000))bottom.cpp" || exit 2
run "$scratch" -r -b -+ ++selftest++/nest
expect_status 0 "2000 nested folders"
expect_output "2000 nested folders" <<'EOF'
Examined 1 file in 2001 folders. 0 files excluded. ^M$
1 line(s)/paragraph(s) processed in 1 file. ^M$
Found 0 similar fragments.^M$
^M$
EOF

# Run from a folder deeper than the limit, a relative path has no full path.
out=$scratch/out.deep
(
  cd "$tree" || exit 2
  for i in $(seq 1 17); do cd "$(level "$i")" || exit 2; done
  exec timeout -k 5 "$limit" "$krov" -+ deep.cpp ++selftest++ </dev/null >"$out" 2>/dev/null
)
status=$?
expect_status 250 "working folder deeper than the limit"
printf 'Invalid path specified:^M$\ndeep.cpp^M$\n' | expect_output "working folder deeper than the limit"

finish
