#!/usr/bin/env bash
# --markers: a comment holding krov:off stops, one holding krov:on resumes,
# the counting of units. For the comment forms of the languages, in line and
# word mode: a block copied into a marked stretch is no longer reported,
# while the same block unmarked still is. Also: the
# text before and after a marked stretch never joins into one fragment, a
# marker in a string constant is no marker, and without --markers nothing
# changes.
source "$(dirname "$0")/lib.bash"
start "$1"

# block: twelve lines that only the copied block holds.
block() { for i in 0 1 2 3 4 5 6 7 8 9 10 11; do echo "copied_$i = value_$i + $((i * 3))"; done; }
data_sets() { python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["dataSets"]))' "$1"; }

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
  for mode in "" "-i"; do
    # shellcheck disable=SC2086
    run "$tree" --format=json -r --all-languages $mode "$name"
    [ "$(data_sets "$out")" = 1 ] || fail "$ext '$form' $mode: without --markers the copy is not found"
    # shellcheck disable=SC2086
    run "$tree" --format=json -r --all-languages --markers $mode "$name"
    expect_status 0 "$ext '$form' $mode"
    [ "$(data_sets "$out")" = 0 ] || fail "$ext '$form' $mode: a marked block is still reported"
  done
  # The marks stop counting only where they stand: copied again after
  # krov:on, the block is found.
  block >>"$dir/marked.$ext"
  run "$tree" --format=json -r --all-languages --markers "$name"
  [ "$(data_sets "$out")" = 1 ] || fail "$ext '$form': counting does not resume after krov:on"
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
run "$tree" --format=json -r --markers join
[ "$(data_sets "$out")" = 0 ] || fail "text on both sides of a marked stretch joined into one fragment"

# A marker inside a string constant is text, not a marker; with -g it is
# part of the line, still no comment.
mkdir -p "$tree/string"
{ echo 'x = "krov:off";'; block; } >"$tree/string/a.c"
{ echo 'y = 0;'; block; } >"$tree/string/b.c"
for mode in "" "-g"; do
  # shellcheck disable=SC2086
  run "$tree" --format=json -r --markers $mode string
  [ "$(data_sets "$out")" = 1 ] || fail "a marker in a string constant stopped counting ($mode)"
done

finish
