#!/usr/bin/env bash
# ./run.sh's promises, on a stand-in checkout: this checkout's run.sh and
# scripts/ beside a tiny CMake project whose krov prints its arguments and
# folder and ends with the number of arguments. Standard output is krov's
# alone, the status is krov's, it runs in the caller's folder, a second call
# with the build up to date says at most one line, and a changed source is
# built again. The argument (the real krov) is not used. Skipped (a failure
# under CI) when the build's packages are not all present, which the script
# would install.
source "$(dirname "$0")/lib.bash"
start "$1"
root=$(cd "$(dirname "$0")/../.." && pwd)

lacking=$(bash -c 'source "$1"; krov_missing build' bash "$root/scripts/deps.sh")
[ -z "$lacking" ] || { missing "the build lacks: $lacking"; finish; }

checkout=$scratch/checkout
mkdir -p "$checkout/scripts" "$scratch/elsewhere"
cp "$root/run.sh" "$checkout/"
cp "$root/scripts/deps.sh" "$root/scripts/build.sh" "$checkout/scripts/"
cat >"$checkout/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(krov LANGUAGES CXX)
# Globbed like krov's sources, so Ninja re-checks the glob on every build.
file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/main*.cpp)
add_executable(krov ${sources})
add_executable(other other.cpp)
CMAKE
main() {
  cat >"$checkout/main.cpp" <<CPP
#include <cstdio>
#include <unistd.h>
int main(int argc, char** argv) {
  char cwd[4096];
  for (int i = 1; i < argc; ++i) std::printf("%s|", argv[i]);
  std::printf("$1 in %s\n", getcwd(cwd, sizeof cwd));
  return argc - 1;
}
CPP
}
main first
echo 'int main() { return 0; }' >"$checkout/other.cpp"

# call WHAT: run.sh from another folder with two arguments, one with a blank.
call() {
  (cd "$scratch/elsewhere" && exec timeout -k 5 300 ../checkout/run.sh one 'two words') \
    >"$scratch/out" 2>"$scratch/err"
  status=$?
  [ "$status" = 2 ] || fail "$1: status $status, expected krov's 2"
}

call "first call"
[ "$(cat "$scratch/out")" = "one|two words|first in $scratch/elsewhere" ] ||
  fail "first call: standard output is not krov's alone: $(head -c 300 "$scratch/out")"
[ -s "$scratch/err" ] || fail "first call: the build said nothing on standard error"
grep -q "CMAKE_BUILD_TYPE:STRING=Release" "$checkout/build/CMakeCache.txt" ||
  fail "first call: not a Release build"
[ -e "$checkout/build/other" ] && fail "first call: built more than the krov target"

call "second call"
[ "$(cat "$scratch/out")" = "one|two words|first in $scratch/elsewhere" ] ||
  fail "second call: standard output $(head -c 300 "$scratch/out")"
[ "$(wc -l <"$scratch/err")" -le 1 ] || { fail "second call: more than one line on standard error"; cat "$scratch/err"; }

main second
call "after a change"
[ "$(cat "$scratch/out")" = "one|two words|second in $scratch/elsewhere" ] ||
  fail "after a change: krov was not built again: $(head -c 300 "$scratch/out")"

finish
