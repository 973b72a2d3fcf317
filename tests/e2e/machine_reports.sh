#!/usr/bin/env bash
# The JSON and SARIF reports against independent readings: the JSON schema
# (python3-jsonschema), the official SARIF validator, and the full-style
# text report of the same run, data set by data set and place by place.
# Trees: the samples, a generated tree of six languages with many data sets
# and every exclusion (also with -i and -p), odd file names, an empty run.
source "$(dirname "$0")/lib.bash"
start "$1"
here=$(cd "$(dirname "$0")" && pwd)
schema=$here/../../docs/report.schema.json
checker=$here/machine_report_check.py
samples=$here/../../samples

validator=${KROV_SARIF_VALIDATOR:-}
[ -z "$validator" ] && validator=$(command -v sarif-multitool-linux || true)
python3 -c 'import jsonschema' 2>/dev/null ||
  { missing "python3-jsonschema is not installed"; finish; }
if [ -n "$validator" ] && [ ! -x "$validator" ]; then
  missing "the SARIF validator $validator is not there"
  validator=
elif [ -z "$validator" ]; then
  missing "the SARIF validator is not installed (KROV_SARIF_VALIDATOR)"
fi

# check_tree NAME DIR ARGS...: JSON against the schema and the -a report,
# SARIF against the JSON report and the validator.
check_tree() {
  local name=$1 dir=$2
  shift 2
  run "$dir" --format=json "$@"
  expect_status 0 "$name json"
  [ -s "$err" ] && fail "$name: json run wrote to standard error: $(head -c 200 "$err")"
  local json=$scratch/$name.json full=$scratch/$name.full sarif=$scratch/$name.sarif
  cp "$out" "$json"
  run "$dir" -a --max-data-sets=1000000 "$@"
  cp "$out" "$full"
  python3 "$checker" json "$json" "$schema" "$full" || fail "$name: json report"
  run "$dir" --format=sarif "$@"
  expect_status 0 "$name sarif"
  cp "$out" "$sarif"
  python3 "$checker" sarif "$sarif" "$json" || fail "$name: sarif against json"
  if [ -n "$validator" ]; then
    "$validator" validate "$sarif" >"$scratch/validate.log" 2>&1 ||
      { fail "$name: the SARIF validator refused the log"; tail -5 "$scratch/validate.log"; }
    grep -q " error " "$scratch/validate.log" && fail "$name: the SARIF validator reports errors"
  fi
}

data_sets() { python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["dataSets"]))' "$1"; }

# 1. The samples.
cp -r "$samples" "$tree/samples"
check_tree samples "$tree" -r samples
[ "$(data_sets "$scratch/samples.json")" = 3 ] || fail "samples: expected 3 data sets"

# 2. A generated tree: 400 shared blocks over six languages, so the text
# report's limit of 128 would cut it; same names, a copy, a binary file, an
# unknown extension and a broken link.
python3 - "$tree/gen" <<'PY'
import os, sys
root = sys.argv[1]
exts = ["c", "java", "cs", "pas", "vb", "txt"]
files = {}
for k in range(400):
    block = [f"value{k}_{i} = compute({k}, {i}) + {i * k};" for i in range(10)]
    for owner in (k % 23, (k * 7 + 3) % 23):
        files.setdefault(owner, []).extend(block + [f"unique_{owner}_{k}_{len(files[owner])} = 0;"])
for owner, lines in files.items():
    folder = os.path.join(root, f"d{owner % 4}")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"f{owner}.{exts[owner % 6]}"), "w") as f:
        f.write("\n".join(lines) + "\n")
os.makedirs(os.path.join(root, "other"), exist_ok=True)
with open(os.path.join(root, "other", "f0.c"), "w") as f:   # same name as d0/f0.c
    f.write("int same_name;\n")
with open(os.path.join(root, "other", "copy.c"), "w") as f:
    f.write(open(os.path.join(root, "d0", "f0.c")).read())
with open(os.path.join(root, "other", "blob.c"), "wb") as f:
    f.write(b"int x;\n\x00\x01\x02\n")
with open(os.path.join(root, "other", "notes.xyz"), "w") as f:
    f.write("unknown\n")
os.symlink("missing.c", os.path.join(root, "other", "broken.c"))
PY
check_tree generated "$tree" -r gen
[ "$(data_sets "$scratch/generated.json")" -gt 128 ] || fail "generated: expected more than 128 data sets"
python3 - "$scratch/generated.json" <<'PY' || fail "generated: exclusion reasons"
import json, sys
reasons = sorted({e["reason"] for e in json.load(open(sys.argv[1]))["excluded"]})
expected = ["binary", "cannot-open", "copy", "same-name", "unknown-extension"]
if reasons != expected:
    print("reasons", reasons); sys.exit(1)
PY
check_tree generated_words "$tree" -r -i gen --duplication
check_tree generated_sources "$tree" -r gen/d0 gen/d1 -p gen/d2 gen/d3 --duplication
run "$tree" --format=json -r --max-data-sets=5 gen
[ "$(data_sets "$out")" = 5 ] || fail "--max-data-sets=5"
# The file limit: what it leaves out and what it keeps add up to the run
# without it, and nothing kept lies in more files than the limit.
check_tree generated_limits "$tree" -r --ignore-imports --max-files=1 gen --duplication
python3 - "$scratch/generated.json" "$scratch/generated_limits.json" <<'PY' ||
import json, sys
full, limited = (json.load(open(p, "rb")) for p in sys.argv[1:])
summary, kept = limited["summary"], limited["dataSets"]
assert limited["settings"]["maxFiles"] == 1 and limited["settings"]["ignoreImports"] is True
assert summary["fileLimit"] == 1 and summary["dataSetsLeftOutWidespread"] > 0 and kept
assert summary["dataSetsLeftOutWidespread"] + len(kept) == full["summary"]["dataSetsFound"]
assert all(len({p["path"] for p in d["places"]}) == 1 for d in kept)
assert "fileLimit" not in full["summary"] and "maxFiles" not in full["settings"]
PY
  fail "--max-files=1: what is left out and what is kept"

# Pairs: the schema, and each pair's figures recomputed from the data sets
# of the same report (spans of each side's places joined, so overlaps count
# once); with -p only pairs of a suspect and a source.
pair_check() {
  python3 - "$1" "$schema" "$2" <<'PY'
import json, sys, jsonschema
report = json.load(open(sys.argv[1], "rb"))
jsonschema.validate(report, json.load(open(sys.argv[2])))
sources = sys.argv[3] == "sources"
units = {f["path"]: f["units"] for f in report["files"]}
def covered(spans):
    return len(set().union(*[set(range(a, b)) for a, b in spans])) if spans else 0
pairs = {}
for ds in report["dataSets"]:
    by_file = {}
    for p in ds["places"]:
        by_file.setdefault(p["path"], []).append(p)
    files = sorted(by_file)
    for i, a in enumerate(files):
        for b in files[i + 1:]:
            if sources and by_file[a][0]["group"] == by_file[b][0]["group"]:
                continue
            w = pairs.setdefault((a, b), ([], [], [0]))
            w[2][0] += 1
            # Units of a place: the first unit is not in the report; the
            # offset orders places of one file as their units do, so spans
            # of line numbers stand in for units where lines are units.
            w[0].extend((p["line"], p["line"] + p["lines"]) for p in by_file[a])
            w[1].extend((p["line"], p["line"] + p["lines"]) for p in by_file[b])
got = {(p["a"], p["b"]): p for p in report["pairs"]}
if set(got) != set(pairs):
    print("pairs differ:", sorted(set(got) ^ set(pairs))[:4]); sys.exit(1)
for key, (a, b, n) in pairs.items():
    p = got[key]
    if (p["sharedLinesA"], p["sharedLinesB"], p["dataSets"]) != (covered(a), covered(b), n[0]):
        print("figures differ for", key, p, covered(a), covered(b), n[0]); sys.exit(1)
    expect = (p["sharedUnitsA"] + p["sharedUnitsB"]) / (units[key[0]] + units[key[1]])
    if abs(p["similarity"] - expect) > 1e-9:
        print("similarity of", key); sys.exit(1)
order = [p["similarity"] for p in report["pairs"]]
if order != sorted(order, reverse=True):
    print("pairs not best first"); sys.exit(1)
PY
}
run "$tree" --format=json --pairs=1000000 -r gen
pair_check "$out" all || fail "pairs of the generated tree"
run "$tree" --format=json --pairs=1000000 -r gen/d0 gen/d1 -p gen/d2 gen/d3
pair_check "$out" sources || fail "pairs of the generated tree with -p"
run "$tree" --format=json --pairs=3 -r gen
python3 -c 'import json,sys; sys.exit(len(json.load(open(sys.argv[1]))["pairs"]) != 3)' "$out" ||
  fail "--pairs=3 does not give three pairs"

# Class work: the settings --class stands for, a weighted share beside
# each plain one, no share above 1, best first.
check_tree generated_class "$tree" --class --submissions -r gen
python3 - "$scratch/generated_class.json" <<'PY' || fail "--class pairs"
import json, sys
report = json.load(open(sys.argv[1], "rb"))
s = report["settings"]
assert s["class"] is True and s["ignoreLineBreaks"] is True and s["minMatchUnits"] == 6
assert s["ignoreIdentifiers"] and s["ignoreLiterals"] and s["ignoreImports"] and s["pairs"] == 50
pairs = report["pairs"]
assert pairs and all(p["of"] == "submissions" for p in pairs)
for p in pairs:
    assert 0 <= p["weightedShareA"] <= 1 and 0 <= p["weightedShareB"] <= 1, p
    assert p["sharedUnitsA"] <= p["unitsA"] and p["sharedUnitsB"] <= p["unitsB"], p
order = [p["similarity"] for p in pairs]
assert order == sorted(order, reverse=True)
PY

# 3. Odd names: not UTF-8, quotes, backslashes and control bytes.
mkdir "$tree/odd"
i=0
for name in $'\xff\xfe bad.c' 'say "hi" \ back.c' $'ctl\x01\x1f\t.c' 'plain.c'; do
  for n in 0 1 2 3 4 5 6 7 8 9; do echo "int g$n(int v){return v*$n;}"; done >"$tree/odd/$name"
  echo "int only_$((i += 1));" >>"$tree/odd/$name"
done
check_tree odd "$tree" odd
python3 - "$scratch/odd.json" "$tree/odd" <<'PY' || fail "odd names are not recovered byte for byte"
import base64, json, os, sys
report = json.load(open(sys.argv[1], "rb"))
def raw(m): return base64.b64decode(m["pathBytes"]) if "pathBytes" in m else m["path"].encode()
got = sorted(os.path.basename(raw(f)) for f in report["files"])
want = sorted(os.listdir(os.fsencode(sys.argv[2])))
if got != want: print(got, want); sys.exit(1)
if not any("pathBytes" in f for f in report["files"]): sys.exit(1)
PY

# 4. An empty run: a valid document with no files and no data sets.
mkdir "$tree/empty"
check_tree empty "$tree" empty

# 5. -o and standard output hold the same document; -+ leaves out the time
# and the base directory, so two runs give the same bytes.
run "$tree" --format=json -+ -r gen
cp "$out" "$scratch/plus.1"
run "$tree" --format=json -+ -r gen -o "$scratch/plus.2"
[ -s "$out" ] && fail "-o: standard output is not empty"
python3 - "$scratch/plus.1" "$scratch/plus.2" <<'PY' || fail "-o and standard output differ"
import json, sys
a, b = (json.load(open(p, "rb")) for p in sys.argv[1:])
a["settings"]["outputFile"] = b["settings"]["outputFile"] = ""
sys.exit(a != b)
PY
grep -q '"milliseconds"\|"baseDirectory"' "$scratch/plus.1" && fail "-+ still shows run details"
python3 "$checker" json "$scratch/plus.1" "$schema" || fail "-+ report"
run "$tree" --format=sarif -+ -r gen
cp "$out" "$scratch/plus.sarif.1"
run "$tree" --format=sarif -+ -r gen
cmp -s "$out" "$scratch/plus.sarif.1" || fail "-+ sarif differs between runs"
grep -q originalUriBaseIds "$out" && fail "-+ sarif names a folder"

# 6. Errors keep their statuses and go to standard error; the report
# stream holds nothing.
for format in json sarif; do
  run "$tree" --format=$format gen/missing.c
  expect_status 250 "$format: invalid path"
  [ -s "$out" ] && fail "$format: invalid path wrote to the report stream"
  grep -q "Invalid path specified:" "$err" || fail "$format: no message on standard error"
  run "$tree" --format=$format -x gen
  expect_status 247 "$format: unknown option"
  [ -s "$out" ] && fail "$format: unknown option wrote to the report stream"
  grep -q "Unknown option" "$err" || fail "$format: unknown option not on standard error"
done

finish
