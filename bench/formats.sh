#!/usr/bin/env bash
# What the report formats cost on real trees: for each TREE (a folder), the
# compiler-style text report (-u) against --format=json, sarif and html,
# side by side in one hyperfine call (median of $RUNS runs), with peak RSS
# and the size of each report; for the HTML page also the time headless
# Chromium takes until the page's script has run (the page records it).
#
# usage: KROV=path/to/krov bench/formats.sh TREE...
# Never run from the test suite: it wants a quiet machine.
set -euo pipefail
krov=$(readlink -f "${KROV:-build/krov}")
runs=${RUNS:-5}
out=$(mktemp -d /tmp/krov-formats.XXXXXX)
trap 'rm -rf "$out"' EXIT

for tree in "$@"; do
  echo "== $tree"
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$out/times.json" \
    "$krov -r -u -+ -o $out/r.u $tree" \
    "$krov -r --format=json -+ -o $out/r.json $tree" \
    "$krov -r --format=sarif -+ -o $out/r.sarif $tree" \
    "$krov -r --format=html -+ -o $out/r.html $tree" >/dev/null
  python3 - "$out/times.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
base = results[0]["median"]
for r in results:
    name = r["command"].split(" -o ")[0].split("krov ", 1)[1]
    print(f"  {name:<28} {r['median']:7.3f} s  user {r['user']:6.3f} s  {r['median'] / base:5.2f}x")
PY
  for f in u json sarif html; do
    case $f in u) flag=-u ;; *) flag=--format=$f ;; esac
    /usr/bin/time -f "%M" "$krov" -r $flag -+ -o "$out/r.$f" "$tree" 2>"$out/rss"
    printf '  %-6s peak %7.1f MB  report %9d bytes\n' "$f" "$(($(tail -1 "$out/rss")))e-3" \
      "$(stat -c %s "$out/r.$f")"
  done
  if command -v chromium >/dev/null; then
    ms=$(timeout 600 chromium --headless --no-sandbox --disable-gpu --dump-dom "file://$out/r.html" \
      2>/dev/null | grep -o 'data-load-ms="[0-9]*"' | grep -o '[0-9]*')
    echo "  html page ready in Chromium after ${ms:-?} ms"
  fi
done
