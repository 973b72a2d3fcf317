#!/usr/bin/env bash
# The CI example of docs/: code-scanning.yml parses as YAML and uploads the
# file its krov step writes, and that step, run as the runner runs it (bash
# -eo pipefail) in a scratch repository with the baseline made by the command
# of docs/ci.md, passes on a push that holds only accepted copies, fails a
# pull request that adds a copy, passes one that adds none, and leaves (after
# the step that rewrites its paths) a SARIF log with the new copy alone, its
# paths relative to the repository. run.sh stands in for the krov under test.
# Skipped without git or python3-yaml (a failure under CI).
source "$(dirname "$0")/lib.bash"
start "$1"
docs=$(cd "$(dirname "$0")/../../docs" && pwd)

command -v git >/dev/null || { missing "git is not installed"; finish; }
python3 -c 'import yaml' 2>/dev/null || { missing "python3-yaml is not installed"; finish; }

# The workflow: the scripts of the krov step and of the step that rewrites
# the paths into step.sh and paths.sh, the uploaded file's name on standard
# output.
sarif_file=$(python3 - "$docs/code-scanning.yml" "$scratch/step.sh" "$scratch/paths.sh" <<'PY'
import sys, yaml
workflow = yaml.safe_load(open(sys.argv[1]))
triggers = workflow.get("on", workflow.get(True))  # YAML 1.1 reads "on" as true
assert "pull_request" in triggers and "push" in triggers, triggers
assert workflow["permissions"]["security-events"] == "write"
steps = [step for job in workflow["jobs"].values() for step in job["steps"]]
krov = [step for step in steps if step.get("id") == "krov"]
paths = [step for step in steps if step.get("id") == "paths"]
upload = [step for step in steps if "upload-sarif" in step.get("uses", "")]
assert len(krov) == 1 and len(paths) == 1 and len(upload) == 1, "krov, paths, upload"
assert steps.index(krov[0]) < steps.index(paths[0]) < steps.index(upload[0])
for step in paths + upload:
    assert "cancelled()" in step["if"], "the log is uploaded when krov's step fails too"
open(sys.argv[2], "w").write(krov[0]["run"])
open(sys.argv[3], "w").write(paths[0]["run"])
print(upload[0]["with"]["sarif_file"])
PY
) || fail "code-scanning.yml: not the workflow described"
[ -n "$sarif_file" ] || finish
baseline_command=$(sed -n 's|^    ./run.sh \(.*--write-baseline.*\)$|\1|p' "$docs/ci.md")
[ -n "$baseline_command" ] || fail "docs/ci.md shows no baseline command"

export RUNNER_TEMP=$scratch/runner GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=$scratch/gitconfig
git config --global user.name krov-test
git config --global user.email krov-test@localhost
git config --global init.defaultBranch main
mkdir -p "$RUNNER_TEMP/krov"
printf '#!/bin/sh\nexec "%s" "$@"\n' "$krov" >"$RUNNER_TEMP/krov/run.sh"
chmod +x "$RUNNER_TEMP/krov/run.sh"

block() {
  for i in 0 1 2 3 4 5 6 7 8 9; do echo "int $1_$i(int v) { return v * $i + $((i * 7)); }"; done
}

# The upstream repository: an accepted copy (a.c and b.c), its baseline.
upstream=$tree/upstream
mkdir -p "$upstream/src"
{ echo "int a = 1;"; block accepted; echo "int a2 = 2;"; block own; } >"$upstream/src/a.c"
{ echo "int b = 3;"; block accepted; } >"$upstream/src/b.c"
(cd "$upstream" && git init -q && eval "\"\$RUNNER_TEMP/krov/run.sh\" $baseline_command" &&
   git add -A && git commit -q -m start) || fail "the upstream repository and its baseline"
[ -s "$upstream/.krov-baseline.json" ] || fail "docs/ci.md's command wrote no baseline"

# step WHAT BASE_REF EXPECTED_STATUS EXPECTED_RESULTS: the krov step in the
# clone, and the SARIF log it leaves (results, files of the first one).
step() {
  (cd "$tree/clone" && BASE_REF=$2 exec bash --noprofile --norc -eo pipefail "$scratch/step.sh") \
    >"$scratch/step.log" 2>&1
  local status=$?
  [ "$status" = "$3" ] || { fail "$1: status $status, expected $3"; cat "$scratch/step.log"; }
  (cd "$tree/clone" && exec bash --noprofile --norc -eo pipefail "$scratch/paths.sh") ||
    fail "$1: the step that rewrites the paths failed"
  local results
  results=$(python3 -c 'import json, sys
results = json.load(open(sys.argv[1]))["runs"][0]["results"]
print(len(results), *sorted(l["physicalLocation"]["artifactLocation"]["uri"]
      for r in results[:1] for l in r["locations"] + r.get("relatedLocations", [])))' \
    "$tree/clone/$sarif_file" 2>&1)
  [ "$results" = "$4" ] || fail "$1: SARIF results '$results', expected '$4'"
}

git clone -q "$upstream" "$tree/clone" || fail "git clone"
step "a push with the accepted copy alone" "" 0 "0"

git -C "$tree/clone" checkout -q -b change
{ echo "int c = 4;"; block own; } >"$tree/clone/src/c.c"
git -C "$tree/clone" add -A && git -C "$tree/clone" commit -q -m copy
step "a pull request that copies a block" main 1 "1 src/a.c src/c.c"

git -C "$tree/clone" reset -q --hard main
{ echo "int d = 5;"; block fresh; } >"$tree/clone/src/d.c"
git -C "$tree/clone" add -A && git -C "$tree/clone" commit -q -m fresh
step "a pull request without copies" main 0 "0"

finish
