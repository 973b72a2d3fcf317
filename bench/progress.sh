#!/usr/bin/env bash
# What the progress line costs: the same search with the line shown
# (standard error on a pseudo-terminal made by util-linux `script`) and with
# --no-progress (the same terminal, no line), side by side in hyperfine,
# $RUNS runs of each (5 by default) in one order and as many in the other,
# in line mode (-r -u -+) and
# word mode (-r -i -u -+). The report goes to a file in both; an untimed run
# of each counts the lines drawn and checks that the two reports are one.
# BASE=path/to/krov adds a third command: that binary (one from before the
# line, say) on the same terminal. Wall time (median and quartiles of all
# the runs) and CPU time (user + system of krov and `script`, mean), since a
# shared machine moves the first more than the second.
#
# usage: bench/progress.sh [TREE...]   (default: generated; a TREE may be
#                                       usr-include, jdk or generated as in run.sh)
# KROV=path/to/krov as in run.sh. Never run from the test suite: it takes
# minutes and wants a quiet machine.
set -euo pipefail
source "$(dirname "$0")/lib.bash"
runs=${RUNS:-5}
command -v hyperfine >/dev/null || { echo "needs hyperfine (Debian package hyperfine)" >&2; exit 1; }
command -v script >/dev/null || { echo "needs script (util-linux)" >&2; exit 1; }
out=$(mktemp -d "$work/progress.XXXXXX")
trap 'rm -rf "$out"' EXIT

resolve() {
  case "$1" in
    usr-include) echo /usr/include ;;
    jdk) echo "$work/jdk" ;;  # unpacked by bench/run.sh jdk
    generated)
      [ -d "$work/generated" ] || python3 "$here/generate_tree.py" "$work/generated"
      echo "$work/generated" ;;
    *) echo "$1" ;;
  esac
}

# on_terminal ARGS...: the shell command that runs krov with ARGS, its
# standard error (and nothing else) on a fresh terminal.
on_terminal() { echo "script -qec $(printf '%q' "$(printf '%q ' "$krov" "$@")") /dev/null"; }

echo "krov: $krov"
for name in "${@:-generated}"; do
  tree=$(resolve "$name")
  for mode in "line:-r -u -+" "word:-r -i -u -+"; do
    read -r -a flags <<<"${mode#*:}"
    shown=$(on_terminal "${flags[@]}" -o "$out/shown" "$tree")
    hidden=$(on_terminal "${flags[@]}" --no-progress -o "$out/hidden" "$tree")
    lines=$(bash -c "$shown" </dev/null | grep -o $'\rkrov: ' | wc -l)
    bash -c "$hidden" </dev/null >/dev/null
    same=$(cmp -s "$out/shown" "$out/hidden" && echo "reports the same" || echo "REPORTS DIFFER")
    commands=("$shown" "$hidden")
    if [ -n "${BASE:-}" ]; then
      commands+=("$(krov=$(readlink -f "$BASE") on_terminal "${flags[@]}" -o "$out/base" "$tree")")
    fi
    # Twice, the second time in the opposite order: on a shared machine the
    # command that runs first is often slower, whichever it is.
    hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$out/forth.json" \
      "${commands[@]}" </dev/null >/dev/null
    reversed=()
    for ((i = ${#commands[@]} - 1; i >= 0; i--)); do reversed+=("${commands[i]}"); done
    hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$out/back.json" \
      "${reversed[@]}" </dev/null >/dev/null
    python3 - "$out/forth.json" "$out/back.json" "$name" "${mode%%:*}" "$lines" "$same" <<'PY'
import json, statistics, sys
forth, back, tree, mode, lines, same = sys.argv[1:7]
runs = {}
for path in (forth, back):
    for r in json.load(open(path))["results"]:
        entry = runs.setdefault(r["command"], {"wall": [], "cpu": []})
        entry["wall"] += r["times"]
        # hyperfine keeps the mean CPU time of a call's runs, not each run's.
        entry["cpu"] += [r["user"] + r["system"]] * len(r["times"])
results = list(runs.values())  # in the order of the first call
print(f"{tree}, {mode} mode: {lines} lines drawn, {same}; {len(results[0]['wall'])} runs each")
base = statistics.median(results[1]["wall"])
for label, r in zip(["line shown", "--no-progress", "BASE"], results):
    wall = statistics.median(r["wall"])
    print(f"  {label:<14} wall {wall:7.3f} s (median; quartiles "
          f"{statistics.quantiles(r['wall'], n=4)[0]:.3f}-{statistics.quantiles(r['wall'], n=4)[2]:.3f})"
          f"   cpu {statistics.mean(r['cpu']):7.3f} s (mean)   wall/--no-progress {wall / base:.3f}")
PY
  done
done
