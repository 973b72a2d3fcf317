#!/usr/bin/env bash
# The hooks of .pre-commit-hooks.yaml, run by the pre-commit framework in a
# scratch repository: a commit that adds a block copied from a file it leaves
# alone is refused, one that adds no copy goes through. The hook repository
# is this checkout's hook files, committed, with run.sh standing in for the
# krov under test (so the hook krov needs no build); krov-system finds that
# krov on PATH. Nothing is fetched from a network.
# Skipped without pre-commit or git (a failure under CI).
source "$(dirname "$0")/lib.bash"
start "$1"
root=$(cd "$(dirname "$0")/../.." && pwd)

for tool in pre-commit git; do
  command -v "$tool" >/dev/null || { missing "$tool is not installed (Debian package $tool)"; finish; }
done

# Neither the user's git settings nor pre-commit's cache are touched.
export PRE_COMMIT_HOME=$scratch/pre-commit-cache GIT_CONFIG_NOSYSTEM=1
export GIT_CONFIG_GLOBAL=$scratch/gitconfig
git config --global user.name krov-test
git config --global user.email krov-test@localhost
git config --global init.defaultBranch main
mkdir -p "$scratch/bin"
ln -s "$krov" "$scratch/bin/krov"
export PATH=$scratch/bin:$PATH

hooks=$scratch/hooks
mkdir -p "$hooks/scripts"
cp "$root/.pre-commit-hooks.yaml" "$hooks/"
cp "$root/scripts/pre-commit.sh" "$hooks/scripts/"
printf '#!/bin/sh\nexec "%s" "$@"\n' "$krov" >"$hooks/run.sh"
chmod +x "$hooks/run.sh"
(cd "$hooks" && git init -q && git add -A && git commit -q -m hooks) || fail "the hook repository"
rev=$(git -C "$hooks" rev-parse HEAD)

block() {
  for i in 0 1 2 3 4 5 6 7 8 9; do echo "int $1_$i(int v) { return v * $i + $((i * 7)); }"; done
}

# commit REPO EXPECT WHAT: git commit of what is staged; EXPECT is pass or
# refused; a refused commit leaves the history as it was.
commit() {
  local repo=$1 expect=$2 what=$3 before after
  before=$(git -C "$repo" rev-list --count --all)
  (cd "$repo" && git commit -q -m "$what") >"$scratch/commit.log" 2>&1
  local status=$?
  after=$(git -C "$repo" rev-list --count --all)
  if [ "$expect" = pass ] && { [ "$status" != 0 ] || [ "$after" != $((before + 1)) ]; }; then
    fail "$what: the commit was refused (status $status)"
    sed -n '1,30p' "$scratch/commit.log"
  elif [ "$expect" = refused ] && { [ "$status" = 0 ] || [ "$after" != "$before" ]; }; then
    fail "$what: the commit went through"
    sed -n '1,30p' "$scratch/commit.log"
  fi
}

# HOOK, its args ("" for the defaults) and where the copy goes: the defaults
# hold -d, so a copy into a file of the same name in another folder counts.
while read -r hook args copy; do
  repo=$tree/$hook
  mkdir -p "$repo/src/sub"
  {
    echo "repos:"
    echo "- repo: $hooks"
    echo "  rev: $rev"
    echo "  hooks:"
    echo "  - id: $hook"
    [ "$args" = - ] || echo "    args: $args"
  } >"$repo/.pre-commit-config.yaml"
  (cd "$repo" && git init -q && pre-commit install >/dev/null) || fail "$hook: pre-commit install"
  git -C "$repo" add .pre-commit-config.yaml
  commit "$repo" pass "$hook: the configuration"

  { echo "int first = 1;"; block original; echo "int last = 2;"; } >"$repo/src/a.c"
  git -C "$repo" add src/a.c
  commit "$repo" pass "$hook: a file without copies"

  { echo "int other = 3;"; block original; } >"$repo/$copy"
  git -C "$repo" add "$copy"
  commit "$repo" refused "$hook: a block copied from a.c into $copy"
  grep -q "$(basename "$copy")" "$scratch/commit.log" || fail "$hook: the refusal does not name $copy"

  git -C "$repo" reset -q "$copy"
  rm "$repo/$copy"
  block fresh >"$repo/src/c.c"
  git -C "$repo" add src/c.c
  commit "$repo" pass "$hook: a new file that copies nothing"
done <<'CASES'
krov [--fail-on-copies] src/b.c
krov-system - src/sub/a.c
CASES

finish
