#!/usr/bin/env bash
# File names with a blank, a leading dash, a tab, a line feed and bytes that
# are not UTF-8 are found, read and reported byte for byte, by the walk and
# when named (a blank is quoted by the joined command line; a tab or a line
# feed separates words there, so such a name is reached through a mask).
source "$(dirname "$0")/lib.bash"
start "$1"

cd "$tree" || exit 2
names=(-dash.cpp 'my file.cpp' $'new\nline.cpp' $'tab\there.cpp' $'\xff\xfe.cpp')
for i in "${!names[@]}"; do
  {
    for n in 0 1 2 3 4 5 6 7 8 9; do echo "int f$n(int v){return v+$n;}"; done
    echo "int u$i;"
  } >"${names[$i]}"
done

# Each place lists the path as it is; the excerpt is the second file's.
sections() {
  cat <<'EOF'
5 fragments up to 260 matching characters (1300 characters total):^M$
/T/-dash.cpp, line(s)/paragraph(s) 1^M$
/T/my file.cpp, line(s)/paragraph(s) 1^M$
/T/new$
line.cpp, line(s)/paragraph(s) 1^M$
/T/tab^Ihere.cpp, line(s)/paragraph(s) 1^M$
/T/M-^?M-~.cpp, line(s)/paragraph(s) 1^M$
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
}

run "$scratch" -+ ++selftest++
expect_status 0 "odd names found by the walk"
{
  cat <<'EOF'
Examined 5 files in 1 folder. 0 files excluded. ^M$
55 line(s)/paragraph(s) processed in 5 files. ^M$
Found 5 similar fragments.^M$
^M$
EOF
  sections
} | expect_output "odd names found by the walk"

run "$scratch" -v -+ ++selftest++/-dash.cpp '++selftest++/my file.cpp' '++selftest++/new?line.cpp' \
  '++selftest++/tab?here.cpp' $'++selftest++/\xff\xfe.cpp'
expect_status 0 "odd names named as arguments"
{
  verbose_settings '"++selftest++/-dash.cpp" "++selftest++/my file.cpp" "++selftest++/new?line.cpp" "++selftest++/tab?here.cpp" "++selftest++/M-^?M-~.cpp" ' No
  cat <<'EOF'
Examined 5 files in 5 folders. 0 files excluded. ^M$
55 line(s)/paragraph(s) processed in 5 files. ^M$
Found 5 similar fragments.^M$
^M$
EOF
  sections
} | expect_output "odd names named as arguments"

# A line feed inside an argument separates two words, as any white space.
run "$scratch" -+ $'++selftest++/new\nline.cpp'
expect_status 250 "line feed inside an argument"
expect_output "line feed inside an argument" <<'EOF'
Invalid path specified:^M$
++selftest++/new^M$
EOF

# A leading dash makes an option word: d and a are options, s is not.
run "$tree" -+ -dash.cpp ++selftest++
expect_status 247 "name with a leading dash as an argument"
printf 'Unknown option' | expect_output "name with a leading dash as an argument"

finish
