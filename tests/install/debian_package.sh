#!/usr/bin/env bash
# cpack -G DEB from the build folder, then the package's metadata, its files
# unpacked into a scratch root (dpkg -x) and the binary run from there on the
# packaged samples, a dpkg --root install, and lintian, which must report no
# error (its whole output is shown). A missing Debian tool is a skip, or a
# failure under CI (see `missing` in tests/e2e/lib.bash).
# Usage: debian_package.sh BUILD_DIR
set -u
build=$1
source "$(dirname "$0")/../e2e/lib.bash"
start "$build/krov"
tools_missing=0
for tool in cpack dpkg-deb dpkg-shlibdeps file gzip lintian; do
  command -v "$tool" >/dev/null || { missing "$tool is missing"; tools_missing=1; }
done
[ "$tools_missing" = 0 ] || finish

if ! cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  fail "cpack -G DEB"
  finish
fi
deb=$(ls "$scratch"/out/krov_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$scratch/cpack.log"; fail "no .deb made"; finish; }
echo "package: $(basename "$deb")"

# The metadata: every field a package needs, the dependencies from shlibdeps.
for field in Package Version Architecture Maintainer Section Priority Description \
             Installed-Size Depends; do
  value=$(dpkg-deb -f "$deb" "$field")
  [ -n "$value" ] || fail "control field $field is empty"
done
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *"libc6 (>= "* ]] || fail "Depends is not computed by shlibdeps: $depends"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 3 ] || fail "the description has no long part"
# The maintainer is the project, not a placeholder; the version is krov's.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer =~ ^[^@\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "Maintainer is no name and address: $maintainer"
[[ $maintainer =~ @(.*\.)?(example\.(org|com|net)|localhost|invalid)\> ]] && fail "Maintainer is a placeholder: $maintainer"
version=$(dpkg-deb -f "$deb" Version)

# The files, owned by root, with the compressed manual page and changelog.
listing=$(dpkg-deb -c "$deb")
for path in ./usr/bin/krov ./usr/share/man/man1/krov.1.gz \
            ./usr/share/bash-completion/completions/krov ./usr/share/doc/krov/copyright \
            ./usr/share/doc/krov/changelog.Debian.gz ./usr/share/doc/krov/changelog.gz \
            ./usr/share/doc/krov/README.md \
            ./usr/share/doc/krov/samples/c/anna_grades.c; do
  grep -q " $path\$" <<<"$listing" || fail "the package lacks $path"
done
grep -v ' root/root ' <<<"$listing" | grep -q . && fail "files not owned by root/root"

# Unpacked into a scratch root and run from there.
root=$scratch/root
dpkg -x "$deb" "$root" || fail "dpkg -x"
out=$("$root/usr/bin/krov" -r -+ "$root/usr/share/doc/krov/samples" 2>&1)
status=$?
[ "$status" = 0 ] || fail "the packaged krov ended with $status"
grep -q "Found 6 similar fragments" <<<"$out" || fail "the packaged krov found other fragments"
"$root/usr/bin/krov" --version | grep -q '^krov [0-9]' || fail "the packaged krov --version"
[ "$version" = "$("$root/usr/bin/krov" --version | sed -n '1s/^krov //p')-1" ] ||
  fail "the package's version $version is not krov's"
gzip -dc "$root/usr/share/doc/krov/changelog.gz" | grep -qx "## ${version%-1}" ||
  fail "the upstream changelog has no entry for $version"
grep -qF "$(sed -n 's/^Copyright (c) //p' "$(dirname "$0")/../../LICENSE")" "$root/usr/share/doc/krov/copyright" &&
  grep -qF " Permission is hereby granted, free of charge" "$root/usr/share/doc/krov/copyright" ||
  fail "the package's copyright file does not carry LICENSE"
if command -v groff >/dev/null; then
  warnings=$(gzip -dc "$root/usr/share/man/man1/krov.1.gz" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "groff warns about the packaged manual page: $warnings"
fi

# Installed with dpkg into an empty database of a scratch root; the
# libraries it depends on are not in that database, so only they are forced.
dpkg_root=$scratch/dpkg-root
mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates"
touch "$dpkg_root/var/lib/dpkg/status" "$dpkg_root/var/lib/dpkg/available"
if dpkg --root="$dpkg_root" --force-depends --force-not-root --force-script-chrootless \
     -i "$deb" >"$scratch/dpkg.log" 2>&1; then
  "$dpkg_root/usr/bin/krov" --version >/dev/null || fail "krov installed by dpkg --root does not run"
  dpkg --root="$dpkg_root" -s krov 2>/dev/null | grep -q '^Status: install ok installed' ||
    fail "dpkg --root does not list krov as installed"
else
  cat "$scratch/dpkg.log"
  fail "dpkg --root -i"
fi

# lintian: no errors.
lintian --tag-display-limit 0 -I "$deb" >"$scratch/lintian.log" 2>&1
echo "lintian says:"
grep -v 'running with root privileges' "$scratch/lintian.log"
grep -q '^E: ' "$scratch/lintian.log" && fail "lintian reports errors"

finish
