#!/usr/bin/env bash
# ./run.sh [krov options and paths]: installs what the build needs when it
# is missing, builds krov (Release, the krov target alone) when it is not up
# to date, then runs it with the arguments given, in the current folder.
# Its own messages and the build's go to standard error; its status is krov's.
set -uo pipefail
krov_root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) || exit 2
source "$krov_root/scripts/deps.sh"
source "$krov_root/scripts/build.sh"
krov_deps build || exit 2
krov_configure && krov_build krov || { krov_say "the build of krov failed"; exit 2; }
exec "$krov_root/build/krov" "$@"
