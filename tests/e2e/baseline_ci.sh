#!/usr/bin/env bash
# The CI gate: a baseline of accepted copies (--write-baseline, --baseline),
# --fail-on-copies failing only on a new copy, the new copy alone in the
# JSON and SARIF reports, an accepted copy that moves staying accepted,
# --changed-only, and baselines that must be refused rather than read as empty.
source "$(dirname "$0")/lib.bash"
start "$1"
here=$(cd "$(dirname "$0")" && pwd)
schema=$here/../../docs/report.schema.json
validator=${KROV_SARIF_VALIDATOR:-}

# block NAME: ten lines of C that only this block holds.
block() {
  for i in 0 1 2 3 4 5 6 7 8 9; do echo "int $1_$i(int v) { return v * $i + $((i * 7)); }"; done
}
unique() { echo "static int only_$1 = $RANDOM$RANDOM;"; }
keys() { python3 -c 'import json,sys; print(" ".join(d["key"] for d in json.load(open(sys.argv[1]))["dataSets"]))' "$1"; }
json_paths() {
  python3 -c 'import json,sys,os; print(" ".join(sorted({os.path.basename(p["path"]) for d in json.load(open(sys.argv[1]))["dataSets"] for p in d["places"]})))' "$1"
}
sarif_results() {
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["runs"][0]["results"]; print(len(r), " ".join(x["partialFingerprints"]["krovTextKey/v1"] for x in r))' "$1"
}
check_schema() {
  python3 -c 'import jsonschema' 2>/dev/null || return 0
  python3 - "$1" "$schema" <<'PY' || fail "$1 does not follow the schema"
import json, sys, jsonschema
jsonschema.validate(json.load(open(sys.argv[1])), json.load(open(sys.argv[2])))
PY
}

repo=$tree/repo
mkdir -p "$repo/src"
{ unique a1; block accepted; unique a2; } >"$repo/src/a.c"
{ unique b1; block accepted; unique b2; } >"$repo/src/b.c"
{ unique c1; } >"$repo/src/c.c"

# 1. The team accepts what is there: the baseline holds that one copy.
run "$repo" -r --format=json --write-baseline="$scratch/base.json" src
expect_status 0 "writing the baseline"
check_schema "$scratch/base.json"
accepted=$(keys "$scratch/base.json")
[ "$(echo $accepted | wc -w)" = 1 ] || fail "baseline: expected one data set, got '$accepted'"
[ "$(keys "$out")" = "$accepted" ] || fail "the baseline and the report disagree"

# 2. Nothing new: status 0, no data set in any format, the summary counts it.
run "$repo" -r --baseline="$scratch/base.json" --fail-on-copies --format=json src
expect_status 0 "accepted copies only"
check_schema "$out"
[ -z "$(keys "$out")" ] || fail "an accepted copy is reported"
python3 -c 'import json,sys; s=json.load(open(sys.argv[1]))["summary"]; sys.exit(not (s["dataSetsAccepted"] == 1 and s["dataSetsFound"] == 0 and s["fragmentsFound"] == 0))' "$out" ||
  fail "summary counts with --baseline"
run "$repo" -r -b -+ --baseline="$scratch/base.json" --fail-on-copies src
expect_status 0 "accepted copies only, text"
grep -q "Found 0 similar fragments" "$out" || fail "text summary counts an accepted copy"
run "$repo" -r -+ --fail-on-copies src
expect_status 1 "without the baseline the copy fails the gate"

# 3. One new copied block: status 1, and only that block in JSON and SARIF.
{ unique c1; block fresh; unique c2; } >"$repo/src/c.c"
{ unique d1; block fresh; } >"$repo/src/d.c"
run "$repo" -r --baseline="$scratch/base.json" --fail-on-copies --format=json src
expect_status 1 "a new copy"
check_schema "$out"
[ "$(json_paths "$out")" = "c.c d.c" ] || fail "json: the new copy's places are '$(json_paths "$out")'"
fresh=$(keys "$out")
[ "$(echo $fresh | wc -w)" = 1 ] || fail "json: expected only the new copy, got '$fresh'"
run "$repo" -r --baseline="$scratch/base.json" --fail-on-copies --format=sarif -o "$scratch/new.sarif" src
expect_status 1 "a new copy, sarif"
[ "$(sarif_results "$scratch/new.sarif")" = "1 $fresh" ] || fail "sarif: $(sarif_results "$scratch/new.sarif")"
if [ -n "$validator" ]; then
  "$validator" validate "$scratch/new.sarif" >"$scratch/validate.log" 2>&1 || fail "the SARIF validator refused the log"
fi

# 4. The accepted block moves to another place of another file: still accepted.
{ unique a1; unique a3; } >"$repo/src/a.c"
{ unique e1; unique e2; unique e3; block accepted; unique e4; } >"$repo/src/e.c"
run "$repo" -r --baseline="$scratch/base.json" --format=json src
[ "$(keys "$out")" = "$fresh" ] || fail "a moved accepted copy is reported as new: $(keys "$out")"

# 5. --changed-only: only data sets with a place in a listed file. The list
# is as git prints it, relative to the folder krov runs in.
printf 'src/d.c\nREADME.md\n' >"$scratch/changed"
run "$repo" -r --changed-only="$scratch/changed" --format=json src
[ "$(keys "$out")" = "$fresh" ] || fail "--changed-only src/d.c: $(keys "$out")"
python3 -c 'import json,sys; sys.exit(json.load(open(sys.argv[1]))["summary"]["dataSetsOutsideChanges"] != 1)' "$out" ||
  fail "--changed-only: summary count"
printf 'src/e.c\n' >"$scratch/changed"
run "$repo" -r --changed-only="$scratch/changed" --baseline="$scratch/base.json" --fail-on-copies -b src
expect_status 0 "--changed-only with an accepted copy in the changed file"
: >"$scratch/changed"
run "$repo" -r --changed-only="$scratch/changed" --fail-on-copies --format=json src
expect_status 0 "--changed-only with no changed file"

# git quotes a name with unusual bytes ("src/\303\251t\303\251 x.c"); the
# list is taken as git wrote it.
if command -v git >/dev/null; then
  export HOME=$scratch GIT_CONFIG_NOSYSTEM=1
  (cd "$repo" && git init -q && git add -A && git -c user.name=t -c user.email=t@t commit -qm base) ||
    fail "git commit"
  { unique f1; block fresh; } >"$repo/src/été x.c"
  (cd "$repo" && git add -A && git diff --cached --name-only) >"$scratch/changed"
  grep -q '^"src/' "$scratch/changed" || fail "git did not quote the name: $(cat "$scratch/changed")"
  run "$repo" -r --changed-only="$scratch/changed" --format=json src
  [ "$(json_paths "$out")" = "c.c d.c été x.c" ] || fail "--changed-only with a quoted name: $(json_paths "$out")"
  rm -rf "$repo/.git" "$repo/src/été x.c"
else
  missing "git is not installed: --changed-only on a list git quoted"
fi

# 6. Updating the baseline in place: it is read before it is written.
run "$repo" -r --baseline="$scratch/base.json" --write-baseline="$scratch/base.json" -b src
expect_status 0 "updating the baseline"
[ "$(keys "$scratch/base.json" | tr ' ' '\n' | sort | xargs)" = "$(echo $accepted $fresh | tr ' ' '\n' | sort | xargs)" ] ||
  fail "the updated baseline holds $(keys "$scratch/base.json")"
run "$repo" -r --baseline="$scratch/base.json" --fail-on-copies src
expect_status 0 "everything accepted"

# 7. Baselines that must not be read as empty: status 255, the file named on
# standard error, nothing searched.
echo '{"format": "krov-report", "version": 1, "settings": {}, "dataSets": [' >"$scratch/truncated.json"
echo '{"format": "krov-report", "version": 2, "settings": {}, "dataSets": []}' >"$scratch/v2.json"
sed 's/"key":"[0-9a-f]*"/"key":"xyz"/' "$scratch/base.json" >"$scratch/badkey.json"
run "$repo" -r -i --format=json --write-baseline="$scratch/words.json" src
run "$repo" -r --ignore-identifiers --format=json --write-baseline="$scratch/masked.json" src
while read -r file why; do
  run "$repo" -r --baseline="$file" --fail-on-copies --format=json src
  expect_status 255 "baseline $file"
  [ -s "$out" ] && fail "baseline $file: a report was written"
  grep -q "Invalid baseline file \"$file\": $why" "$err" || fail "baseline $file: message $(cat "$err")"
done <<EOF2
$scratch/missing.json cannot be read
$scratch/new.sarif is not a krov JSON report
$scratch/truncated.json is not JSON
$scratch/v2.json is a krov report of another version
$scratch/badkey.json holds a data set without a valid key
$scratch/words.json was written with other settings: ignoreLineBreaks true, this run false
$scratch/masked.json was written with other settings: ignoreIdentifiers true, this run false
EOF2
run "$repo" -r --changed-only="$scratch/missing.list" src
expect_status 255 "missing list of changed files"
grep -q "Invalid list of changed files \"$scratch/missing.list\"" "$err" || fail "changed-only message"
run "$repo" -r --write-baseline="$scratch/no/such/folder/b.json" src
expect_status 255 "baseline that cannot be written"
grep -q "Can't write baseline file" "$err" || fail "write-baseline message"

finish
