# A tree in $tree (sourced by end-to-end scripts, after `start`) with what
# a search must treat alike however it is run: shared fragments, whole-file
# copies, same-name files, every reason for an exclusion, more files than are
# read ahead, more bytes than are held in flight, handed-out code (handout/)
# and marked blocks.
#   src/d01..d12  30 files each sharing fragments, a copy, a same-name file,
#                 an unknown extension; binary, broken link and fifo
#   sources/      20 files (plagiarism sources)
#   big/          three files of about 6 MB
#   handout/      three files whose fragments src/ shares
make_mixed_tree() {
  cd "$tree" || exit 2
  # 300 fragments of 10 lines; each file takes a few of them between lines of
  # its own, so data sets join places from many files and folders.
  make_file() {  # make_file PATH SEED FRAGMENTS
    awk -v seed="$2" -v take="$3" -v name="$1" 'BEGIN {
      srand(seed)
      for (k = 0; k < take; k++) {
        printf "int own_%d_%d = %d; // %s\n", seed, k, k, name
        f = int(rand() * 300)
        for (l = 0; l < 10; l++) printf "value_%d = fragment_%d(line_%d) + %d;\n", f, f, l, l
      }
    }' >"$1"
  }
  for d in $(seq -w 1 12); do
    mkdir -p "src/d$d"
    for f in $(seq -w 1 30); do make_file "src/d$d/f${d}_$f.cpp" "$((10#$d * 100 + 10#$f))" 4; done
    # Same name in every folder, different text.
    make_file "src/d$d/common.java" "$((10#$d * 7))" 3
    cp "src/d$d/f${d}_01.cpp" "src/d$d/f${d}_01_copy.cpp"   # a whole-file copy
    printf 'not a source\n' >"src/d$d/notes.dat"             # unknown extension
  done
  printf 'int a;\n\0binary\n' >src/d03/binary.cpp            # binary
  ln -s missing.cpp src/d04/broken.cpp                        # can't open
  mkfifo src/d05/pipe.cpp                                     # can't open, never blocks
  mkdir -p sources
  for f in $(seq -w 1 20); do make_file "sources/s$f.c" "$((9000 + 10#$f))" 5; done
  # Three files of about 6 MB: more than the bytes read ahead of the commit.
  mkdir -p big
  for b in 1 2 3; do
    awk -v b="$b" 'BEGIN { for (i = 0; i < 180000; i++) printf "big_%d_line(%d, %d);\n", b, i, i * 7
                           for (l = 0; l < 10; l++) printf "value_7 = fragment_7(line_%d) + %d;\n", l, l }' >"big/big$b.cpp"
  done

  # Handed-out code: fragments that the files of src/ share too. Its files go
  # through the readers like the rest, and while any is read each look-up is
  # settled before the next file's windows are left out.
  mkdir -p handout
  for h in 1 2 3; do make_file "handout/h$h.cpp" "$((500 + h))" 6; done
  # Marked blocks between shared fragments, in line and block comments, in
  # every third folder.
  for d in 03 06 09 12; do
    for f in 1 2; do
      make_file "$scratch/before" "$((700 + 10#$d * 10 + f))" 2
      make_file "$scratch/marked" "$((800 + 10#$d * 10 + f))" 3
      make_file "$scratch/after" "$((900 + 10#$d * 10 + f))" 2
      { cat "$scratch/before"; echo "// KROV:OFF generated"; cat "$scratch/marked"
        echo "/* krov:on */"; cat "$scratch/after"; } >"src/d$d/marked_$f.cpp"
    done
  done
  rm "$scratch/before" "$scratch/marked" "$scratch/after"
  cd - >/dev/null || exit 2
}
