#!/usr/bin/env bash
# MB/s of the normaliser per language on real trees of that language (the
# normaliser alone: reading through it into a counting sink, best of five
# passes from the page cache). Trees come from Debian packages:
#   python3.11 (stdlib), golang-1.19-src, rust-src, node-typescript,
#   perl-modules, libruby3.1, lua-penlight, and the C headers of
#   /usr/include for comparison; PHP, SQL and shell files found under /usr.
# usage: bench/languages.sh [BUILD_DIR]   (a Release build of krov_core)
# A language whose tree is missing is skipped. Never run from the test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$build/normalizer_speed
g++ -std=c++17 -O3 -DNDEBUG -I"$root/src" "$root/bench/normalizer_speed.cpp" \
  "$build/libkrov_core.a" -o "$out"

measure() {  # LANGUAGE DIR FIND-ARGS...
  local language=$1 dir=$2
  shift 2
  [ -d "$dir" ] || { echo "$language: no tree at $dir"; return; }
  find "$dir" -type f \( "$@" \) | sort >"$build/speed_paths.txt"
  [ -s "$build/speed_paths.txt" ] || { echo "$language: no files in $dir"; return; }
  "$out" "$language" <"$build/speed_paths.txt"
}

measure c++ /usr/include -name '*.h'
measure python /usr/lib/python3.11 -name '*.py'
measure go /usr/share/go-1.19/src -name '*.go'
measure rust /usr/src/rustc-1.63.0/library -name '*.rs'
measure typescript /usr/share/nodejs/typescript -name '*.ts'
measure perl /usr/share/perl -name '*.pm'
measure ruby /usr/lib/ruby -name '*.rb'
measure lua /usr/share/lua -name '*.lua'
measure php /usr/lib -name '*.php'
measure sql /usr -name '*.sql'
measure shell /usr -name '*.sh'
