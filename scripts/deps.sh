#!/usr/bin/env bash
# What krov needs from Debian's archive and from npm: the one list that
# ./run.sh, ./test.sh and .ci/run share. Sourced, it defines krov_deps and
# krov_sarif_validator; run as a command, "scripts/deps.sh GROUP..." installs
# what the groups lack.
#
# Groups: build (krov itself), test (everything ctest runs, krov-mpi's
# tests on Open MPI among them), fuzz (the fuzzers of .ci/run), mpich (the
# build of krov-mpi against MPICH that .ci/run makes too). A package counts as present when its check holds (a
# command on PATH, a file, a Python module), not by asking dpkg: a compiler
# or CMake installed some other way is good enough, and npm comes with
# Node.js from other sources, whose packages conflict with Debian's npm.
# Missing packages are installed with apt-get when running as root; anyone
# else is told the exact command, and nothing is installed behind their back.

# group package            check
krov_dep_table='
build g++                  cmd g++
build cmake                cmd cmake
build ninja-build          cmd ninja
build rapidjson-dev        file /usr/include/rapidjson/writer.h
build libssl-dev           file /usr/include/openssl/evp.h
test  libgtest-dev         file /usr/include/gtest/gtest.h
test  git                  cmd git
test  strace               cmd strace
test  python3-jsonschema   python jsonschema
test  python3-yaml         python yaml
test  pre-commit           cmd pre-commit
test  ca-certificates      file /etc/ssl/certs/ca-certificates.crt
test  npm                  cmd npm
test  chromium             cmd chromium
test  groff-base           cmd groff
test  man-db               cmd man
test  dpkg-dev             cmd dpkg-shlibdeps
test  file                 cmd file
test  lintian              cmd lintian
test  libopenmpi-dev       glob /usr/lib/x86_64-linux-gnu/openmpi/include/mpi.h
test  openmpi-bin          cmd mpirun.openmpi
fuzz  clang                cmd clang++
mpich libmpich-dev        glob /usr/include/x86_64-linux-gnu/mpich/mpi.h
mpich mpich                cmd mpiexec.mpich
fuzz  libclang-rt-14-dev   glob /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a
'

# The official SARIF validator, from npm, kept out of the checkout's tree.
krov_sarif_package=@microsoft/sarif-multitool-linux@5.7.0
krov_sarif_dir=${KROV_NPM_DIR:-${HOME:-/root}/.cache/krov-npm}

krov_sarif_validator() {
  echo "$krov_sarif_dir/node_modules/.bin/sarif-multitool-linux"
}

# Messages go to standard error, under the name of the command the user ran.
krov_say() {
  echo "$(basename "$0"): $*" >&2
}

# krov_first_error LOG PATTERN FALLBACK: the log's first line that matches,
# for the one line that says why an installation failed.
krov_first_error() {
  local line
  line=$(grep -m 1 -E "$2" "$1" 2>/dev/null)
  echo "${line:-$3}"
}

krov_dep_present() {
  local kind=$1 what=$2
  case $kind in
    cmd) command -v "$what" >/dev/null ;;
    file) [ -e "$what" ] ;;
    glob) compgen -G "$what" >/dev/null ;;
    python) command -v python3 >/dev/null && python3 -c "import $what" 2>/dev/null ;;
    *) krov_say "unknown check $kind in scripts/deps.sh"; return 2 ;;
  esac
}

# krov_missing GROUP...: the packages of those groups that are not present.
krov_missing() {
  local group package kind what
  while read -r group package kind what; do
    [ -n "$group" ] || continue
    [[ " $* " == *" $group "* ]] || continue
    krov_dep_present "$kind" "$what" || printf '%s\n' "$package"
  done <<<"$krov_dep_table"
}

krov_apt_install() {
  local list="$*" log
  if ! command -v apt-get >/dev/null; then
    krov_say "missing $list (Debian package names): install them, then run this again"
    return 1
  fi
  if [ "$(id -u)" != 0 ]; then
    krov_say "missing Debian packages; as root run: apt-get update && apt-get install -y $list"
    return 1
  fi
  log=$(mktemp /tmp/krov-apt.XXXXXX) || return 1
  krov_say "installing $list with apt-get (output in $log)"
  if ! { DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@"; } >"$log" 2>&1; then
    krov_say "cannot install $list: $(krov_first_error "$log" '^(E: |W: Failed to fetch )' 'apt-get failed'); see $log"
    return 1
  fi
  rm -f "$log"
}

krov_sarif_install() {
  local validator log
  validator=$(krov_sarif_validator)
  [ -x "$validator" ] && return 0
  log=$(mktemp /tmp/krov-npm.XXXXXX) || return 1
  krov_say "installing the SARIF validator $krov_sarif_package with npm into $krov_sarif_dir"
  if ! { mkdir -p "$krov_sarif_dir" &&
         npm install --prefix "$krov_sarif_dir" --no-audit --no-fund --loglevel=error \
           "$krov_sarif_package"; } >"$log" 2>&1 || [ ! -x "$validator" ]; then
    krov_say "cannot install the SARIF validator $krov_sarif_package:" \
      "$(krov_first_error "$log" '^npm (ERR!|error) code ' 'npm failed'); see $log"
    return 1
  fi
  rm -f "$log"
}

# krov_deps GROUP...: installs what the groups lack and checks that it is
# there now; with the test group also the SARIF validator, whose path is then
# in KROV_SARIF_VALIDATOR.
krov_deps() {
  local missing
  mapfile -t missing < <(krov_missing "$@")
  if [ ${#missing[@]} -gt 0 ]; then
    krov_apt_install "${missing[@]}" || return 1
    mapfile -t missing < <(krov_missing "$@")
    if [ ${#missing[@]} -gt 0 ]; then
      krov_say "installed, yet still missing: ${missing[*]} (see the checks in scripts/deps.sh)"
      return 1
    fi
  fi
  if [[ " $* " == *" test "* ]]; then
    krov_sarif_install || return 1
    KROV_SARIF_VALIDATOR=$(krov_sarif_validator)
    export KROV_SARIF_VALIDATOR
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  [ $# -gt 0 ] || { echo "usage: $0 GROUP... (build, test, fuzz)" >&2; exit 2; }
  krov_deps "$@"
fi
