#!/usr/bin/env bash
# --markers: a comment holding krov:off stops, one holding krov:on resumes,
# the counting of units. For the comment forms of the languages, in line and
# word mode, with comments skipped or kept (-m): a block copied into a
# marked stretch is no longer reported, while the same block unmarked still
# is. Also: the text before and after a marked stretch never joins into one
# fragment, a marker in a string constant is no marker, a file with marks
# that equals another is searched rather than dropped as a whole copy, and
# without --markers nothing changes.
source "$(dirname "$0")/lib.bash"
start "$1"

# block: twelve lines that only the copied block holds.
block() { for i in 0 1 2 3 4 5 6 7 8 9 10 11; do echo "copied_$i = value_$i + $((i * 3))"; done; }

# extension, the marker comment with MARK where krov:off / krov:on stands
while read -r ext form; do
  name=$(echo "$ext $form" | tr -c 'a-z0-9\n' _)
  dir=$tree/$name
  mkdir -p "$dir"
  { echo "unique_a = 1"; block; echo "unique_b = 2"; } >"$dir/plain.$ext"
  {
    echo "other_a = 3"
    echo "${form//MARK/krov:off}"
    block
    echo "${form//MARK/krov:on}"
    echo "other_b = 4"
  } >"$dir/marked.$ext"
  for mode in "" "-i" "-m"; do
    # shellcheck disable=SC2086
    run "$tree" --format=json -r --all-languages $mode "$name"
    expect_data_sets 1 "$ext '$form' $mode: without --markers the copy is not found"
    # shellcheck disable=SC2086
    run "$tree" --format=json -r --all-languages --markers $mode "$name"
    expect_status 0 "$ext '$form' $mode"
    expect_data_sets 0 "$ext '$form' $mode: a marked block is still reported"
  done
  # The marks stop counting only where they stand: copied again after
  # krov:on, the block is found.
  block >>"$dir/marked.$ext"
  run "$tree" --format=json -r --all-languages --markers "$name"
  expect_data_sets 1 "$ext '$form': counting does not resume after krov:on"
done <<'EOF2'
cpp // MARK
cpp /* MARK */
cpp /* several words, then MARK, then more */
c //MARK trailing words
java // MARK
java /* MARK */
cs // MARK
cs /* MARK */
vb ' MARK
bas 'MARK
pas // MARK
pas { MARK }
pas (* MARK *)
py # MARK
sql -- MARK
lua -- MARK
lua --[[ MARK ]]
hs {- MARK -}
rs /* MARK */
go // MARK
rb # MARK
sh # MARK
EOF2

# The text before and after a marked stretch stays apart: five lines, a
# marked line, five lines do not match the ten lines without it (N = 8).
mkdir -p "$tree/join"
for i in 0 1 2 3 4 5 6 7 8 9; do echo "joined_$i = $i"; done >"$tree/join/whole.c"
{ for i in 0 1 2 3 4; do echo "joined_$i = $i"; done
  echo "// krov:off"; echo "inserted = 0"; echo "// krov:on"
  for i in 5 6 7 8 9; do echo "joined_$i = $i"; done; } >"$tree/join/split.c"
for mode in "" "-m"; do
  # shellcheck disable=SC2086
  run "$tree" --format=json -r --markers $mode join
  expect_data_sets 0 "text on both sides of a marked stretch joined ($mode)"
done

# Two equal files with a marked block: only the unmarked lines are found,
# as one data set from the line after krov:on; neither file is a copy.
mkdir -p "$tree/whole"
{ echo "/* krov:off */"; block; echo "/* krov:on */"
  for i in 0 1 2 3 4 5 6 7 8 9; do echo "kept_$i = $i;"; done; } >"$tree/whole/a.c"
cp "$tree/whole/a.c" "$tree/whole/b.c"
run "$tree" --format=json -r --markers whole
python3 - "$out" <<'PY' || fail "equal files with marks"
import json, sys
report = json.load(open(sys.argv[1]))
sets = report["dataSets"]
assert len(sets) == 1, sets
assert all(place["line"] == 15 for place in sets[0]["places"]), sets
assert not [e for e in report["excluded"] if e["reason"] == "copy"], report["excluded"]
PY

# A marker inside a string constant is text, not a marker; with -g it is
# part of the line, still no comment, and -m does not make it one.
mkdir -p "$tree/string"
{ echo 'x = "krov:off";'; block; } >"$tree/string/a.c"
{ echo 'y = 0;'; block; } >"$tree/string/b.c"
for mode in "" "-g" "-m" "-m -g"; do
  # shellcheck disable=SC2086
  run "$tree" --format=json -r --markers $mode string
  expect_data_sets 1 "a marker in a string constant stopped counting ($mode)"
done

finish
