#!/usr/bin/env bash
# The hooks of .pre-commit-hooks.yaml. pre-commit runs this in the top folder
# of the repository being committed to, with the hook's args and then the
# paths of the files being committed:
#   pre-commit.sh [--installed] [krov option...] [--] FILE...
# krov searches the whole repository, so a block copied from a file the
# commit leaves alone is found too, and reports only the copies with a place
# in FILE... (--changed-only). The words that begin with - before the files
# are krov's options; an option's value goes in the same word
# (--baseline=FILE, -12). krov is the one this checkout builds with run.sh,
# or with --installed the one on PATH. The status is krov's: 1 when
# --fail-on-copies is given and a copy is reported.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) || exit 2
krov=("$here/../run.sh")
if [ "${1:-}" = --installed ]; then
  shift
  if ! command -v krov >/dev/null; then
    echo "pre-commit.sh: krov is not on PATH: install it, or use the hook krov, which builds it" >&2
    exit 2
  fi
  krov=(krov)
fi
options=()
while [ $# -gt 0 ] && [[ $1 == -* ]] && [ "$1" != -- ]; do
  options+=("$1")
  shift
done
[ "${1:-}" = -- ] && shift
list=$(mktemp "${TMPDIR:-/tmp}/krov-pre-commit.XXXXXX") || exit 2
trap 'rm -f "$list"' EXIT
# NUL-separated, so that any file name survives.
[ $# -gt 0 ] && printf '%s\0' "$@" >"$list"
"${krov[@]}" -r --gitignore "${options[@]}" --changed-only="$list" .
