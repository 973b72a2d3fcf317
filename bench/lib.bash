# Shared by the benchmark scripts (sourced): sets $here, $root, $work (the
# trees, BENCH_DIR or /tmp/krov-bench) and $krov (KROV=path/to/krov uses that
# binary, to compare builds; else a Release build in build-bench/).
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
work=${BENCH_DIR:-/tmp/krov-bench}
mkdir -p "$work"
if [ -n "${KROV:-}" ]; then
  krov=$(readlink -f "$KROV")
else
  cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKROV_TESTS=OFF >/dev/null
  cmake --build "$root/build-bench" -j 2 --target krov >/dev/null
  krov="$root/build-bench/krov"
fi
