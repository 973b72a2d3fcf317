# Sourced by ./run.sh and ./test.sh: the build folder and how it is made.
# krov_build TARGET... configures build/ when it has never been generated
# (Ninja, Release) and builds the targets; everything it prints goes to
# standard error, so that krov's own output stays clean. A build folder made
# earlier by hand keeps its generator; one of another build type is turned
# to Release.

krov_build() {
  local build=$krov_root/build cache=$krov_root/build/CMakeCache.txt generator=() type
  if [ -f "$cache" ] && grep -q '^CMAKE_GENERATOR:INTERNAL=' "$cache"; then
    type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")
    if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ] || [ "$type" != Release ]; then
      cmake -S "$krov_root" -B "$build" -DCMAKE_BUILD_TYPE=Release >&2 || return
    fi
  else
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$krov_root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >&2 || return
  fi
  # Ninja's re-check of the source globs is one line of its own on every
  # call; with the build up to date, "no work to do" is all that is left.
  cmake --build "$build" -j "${KROV_BUILD_JOBS:-$(nproc)}" ${1:+--target "$@"} 2>&1 |
    grep --line-buffered -v '^\[[0-9]*/[0-9]*\] Re-checking globbed directories\.\.\.$' >&2
  return "${PIPESTATUS[0]}"
}
