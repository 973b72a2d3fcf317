#!/usr/bin/env bash
# What --exclude and --gitignore cost and save on a generated repository:
# 2,000 folders of 10 small C files, each folder with a .gitignore of four
# rules, beside a vendor/ folder of 20,000 files. Times (hyperfine, median of
# $RUNS runs) the plain walk, the walk without vendor/ (--exclude), with the
# ignore files (--gitignore), and with twenty --exclude patterns that match
# nothing, which shows the matcher's own cost per file.
#
# usage: bench/walk_filters.sh     (times build/krov; KROV=path/to/krov another build)
# Never run from the test suite.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
runs=${RUNS:-5}
work=${BENCH_DIR:-/tmp/krov-bench}/walk-filters
krov=$(readlink -f "${KROV:-$root/build/krov}")
[ -x "$krov" ] || { echo "build krov first (README), or set KROV"; exit 2; }
command -v hyperfine >/dev/null || { echo "needs hyperfine"; exit 2; }

if [ ! -f "$work/.done" ]; then
  rm -rf "$work"
  python3 - "$work" <<'PY'
import os, sys
root = sys.argv[1]
os.makedirs(os.path.join(root, ".git", "info"))
for d in range(2000):
    folder = os.path.join(root, "src", f"m{d // 100}", f"p{d}")
    os.makedirs(folder)
    with open(os.path.join(folder, ".gitignore"), "w") as f:
        f.write("*.o\n/build/\n!keep.o\ntmp_*\n")
    for i in range(10):
        with open(os.path.join(folder, f"f{i}.c"), "w") as f:
            f.write("".join(f"int v{d}_{i}_{k} = {k};\n" for k in range(20)))
for i in range(20000):
    folder = os.path.join(root, "vendor", f"lib{i // 500}")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"v{i}.c"), "w") as f:
        f.write("".join(f"int w{i}_{k} = {k};\n" for k in range(20)))
PY
  touch "$work/.done"
fi

nothing=()
for i in $(seq 1 20); do nothing+=("--exclude=nomatch$i/**/*.xyz"); done
cd "$work"
hyperfine -N --warmup 1 --runs "$runs" \
  -n "plain walk" "$krov -r -u -+ ." \
  -n "exclude vendor" "$krov -r -u -+ --exclude=vendor/ ." \
  -n "exclude vendor, gitignore" "$krov -r -u -+ --exclude=vendor/ --gitignore ." \
  -n "exclude vendor, 20 patterns matching nothing" "$krov -r -u -+ --exclude=vendor/ ${nothing[*]} ."
