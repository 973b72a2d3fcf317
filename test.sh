#!/usr/bin/env bash
# ./test.sh: installs what the tests need (Debian packages and the SARIF
# validator from npm) when it is missing, builds everything (Release, with
# krov-mpi on Open MPI) and runs every test with ctest. Its status is
# ctest's. Since everything a test checks with was just installed, a test
# whose tool is missing fails instead of skipping (KROV_REQUIRE_VALIDATORS=0
# in the environment allows skips).
set -uo pipefail
krov_root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) || exit 2
source "$krov_root/scripts/deps.sh"
source "$krov_root/scripts/build.sh"
krov_deps build test || exit 2
export KROV_REQUIRE_VALIDATORS=${KROV_REQUIRE_VALIDATORS:-1}
krov_configure always -DKROV_MPI=ON && krov_build || { krov_say "the build failed"; exit 2; }
ctest --test-dir "$krov_root/build" --output-on-failure -j "${KROV_BUILD_JOBS:-$(nproc)}" "$@"
