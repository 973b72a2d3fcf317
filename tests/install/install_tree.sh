#!/usr/bin/env bash
# cmake --install into a temporary prefix, then the installed krov on the
# installed samples, the manual page rendered without warnings, and the bash
# completion tried in bash. The manual page and the completion must name
# every long option that "krov --help" lists (the long-option table), so
# they cannot drift from it. Usage: install_tree.sh BUILD_DIR
set -u
build=$1
source "$(dirname "$0")/../e2e/lib.bash"
start "$build/krov"
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install"; finish; }

krov=$prefix/bin/krov
man_page=$prefix/share/man/man1/krov.1
completion=$prefix/share/bash-completion/completions/krov
docs=$prefix/share/doc/krov
for file in "$krov" "$man_page" "$completion" "$docs/README.md" "$docs/copyright" \
            "$docs/CHANGELOG.md" "$docs/docs/report.schema.json" \
            "$docs/samples/c/anna_grades.c" "$docs/samples/java/Dana.java"; do
  [ -e "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ -x "$krov" ] || { fail "no installed krov"; finish; }
python3 "$(dirname "$0")/../docs/check_links.py" "$docs" >"$scratch/links.log" ||
  { cat "$scratch/links.log"; fail "the installed README's links"; }

# The installed binary on the installed samples: the README's sample report.
out=$("$krov" -r -+ "$docs/samples" 2>&1)
status=$?
[ "$status" = 0 ] || fail "krov -r samples ended with $status"
grep -q "Examined 6 files in 3 folders" <<<"$out" || fail "samples: not 6 files examined"
grep -q "Found 6 similar fragments" <<<"$out" || fail "samples: not 6 fragments found"
grep -q "samples/c/anna_grades.c" <<<"$out" || fail "samples: anna_grades.c not reported"

# --version and --help: standard output, status 0, no banner.
version=$("$krov" --version)
status=$?
[ "$status" = 0 ] || fail "--version ended with $status"
[[ $version == "krov "[0-9]*.[0-9]*$'\n'"Copyright "* ]] || fail "--version printed: $version"
# The changelog's newest version is the one krov says it is.
changelog_version=$(sed -n 's/^## \([0-9][0-9.]*\).*/\1/p' "$docs/CHANGELOG.md" | head -n 1)
[ "krov $changelog_version" = "$(head -n 1 <<<"$version")" ] ||
  fail "CHANGELOG.md's newest version '$changelog_version' is not --version's: $(head -n 1 <<<"$version")"
# The copyright file carries the licence word for word.
root=$(cd "$(dirname "$0")/../.." && pwd)
sed -n '/^License: Expat$/,$p' "$docs/copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' |
  cmp -s - <(tail -n +5 "$root/LICENSE") || fail "the copyright file's licence text is not LICENSE's"
grep -qxF "Copyright: $(sed -n 's/^Copyright (c) //p' "$root/LICENSE")" "$docs/copyright" ||
  fail "the copyright file's holders are not LICENSE's"
help=$("$krov" --help)
status=$?
[ "$status" = 0 ] || fail "--help ended with $status"
[[ $help == "Usage: krov "* ]] || fail "--help does not start with its usage line"

# The long options, as the help lists them from the option table.
mapfile -t long_options < <(grep -oE '^  --[a-z0-9-]+' <<<"$help" | sed 's/^  //')
[ "${#long_options[@]}" -ge 2 ] || fail "--help lists no long options"
for option in --help --version; do
  printf '%s\n' "${long_options[@]}" | grep -qx -- "$option" || fail "--help does not list $option"
done

# The manual page: groff finds nothing to warn about, man renders it.
if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$man_page" 2>&1)
  [ -z "$warnings" ] || fail "groff -ww warns about krov.1: $warnings"
  rendered=$(LC_ALL=C groff -man -Tascii -P-cbou "$man_page" 2>/dev/null)
else
  fail "groff is missing (Debian package groff-base)"
  rendered=
fi
# mandoc lints the page again where it is installed; the project does not
# depend on it, so its absence skips nothing that groff and man check.
if command -v mandoc >/dev/null; then
  lint=$(mandoc -T lint -W warning "$man_page" 2>&1)
  [ -z "$lint" ] || fail "mandoc -T lint: $lint"
fi
if command -v man >/dev/null; then
  man_out=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
  [ -z "$man_out" ] || fail "man -l warns: $man_out"
else
  missing "man is missing (Debian package man-db)"
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS LANGUAGES "REPORT STYLES" "EXIT STATUS" \
               EXAMPLES FILES BUGS; do
  grep -q "^$section" <<<"$rendered" || fail "krov.1 has no section $section"
done
# Every option, letters and long ones, and both forms of the exit statuses.
for option in -r -p -d -elang -llang -digits -i -w -m -g -o -u -b -v -a -kdigits -h -? -_ -+ \
              "${long_options[@]}"; do
  grep -qE -- "(^|[ ,])$(sed 's/[?+]/\\&/g' <<<"$option")([ =,]|$)" <<<"$rendered" ||
    fail "krov.1 does not describe $option"
done
for status in "0 (0)" "-1 (255)" "-2 (254)" "-3 (253)" "-6 (250)" "-7 (249)" "-8 (248)" "-9 (247)"; do
  grep -qF -- "$status" <<<"$rendered" || fail "krov.1 does not give the exit status $status"
done
grep -qF "krov -r -b -d submissions/ -p last_year/" <<<"$rendered" ||
  fail "krov.1 lacks the class example"
grep -qF "krov -r -u -12 src/" <<<"$rendered" || fail "krov.1 lacks the code base example"

# The completion, in a bash of its own: long options, values, language
# names and paths.
complete_words() {
  (cd "$prefix/share/doc/krov" &&
     bash --norc --noprofile -c 'source "$1"; shift
       COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _krov
       complete -p krov >/dev/null || echo "no completion for krov"
       printf "%s\n" "${COMPREPLY[@]}"' bash "$completion" "$@")
}
offered=$(complete_words krov --)
for option in "${long_options[@]}"; do
  grep -qE -- "^$option(=| )?$" <<<"$offered" || fail "completion does not offer $option"
done
# The languages of the help, each offered after -l and -e.
languages=$(tr '\n' ' ' <<<"$help" |
  sed -n 's/.*Languages (for -l and -e, in any letter case): \([^.]*\)\. .*/\1/p' | tr -d ',')
[ -n "$languages" ] || fail "--help lists no languages"
for language in $languages; do
  for option in -l -e; do
    complete_words krov "$option" "" | grep -qxF -- "$language" ||
      fail "completion does not offer $language after $option"
  done
  grep -qE -- "^ *$(sed 's/[+]/\\&/g' <<<"$language")( |$)" <<<"$rendered" ||
    fail "krov.1 does not list the language $language"
done
[ "$(complete_words krov -l ja)" = java ] || fail "completion of -l ja: $(complete_words krov -l ja)"
[ "$(complete_words krov -rlc)" = $'-rlc++\n-rlc#' ] || fail "completion of -rlc: $(complete_words krov -rlc)"
[ "$(complete_words krov --format = js)" = json ] || fail "completion of --format=js"
[ "$(complete_words krov -r sam)" = samples ] || fail "completion of a path: $(complete_words krov -r sam)"
[ "$(complete_words krov -r samples/j)" = samples/java ] || fail "completion of a folder path"

finish
