# Sourced by ./run.sh and ./test.sh: the build folder and how it is made.
# A build folder made earlier by hand keeps its generator; one of another
# build type is turned to Release. Everything CMake and the build print
# goes to standard error, so that krov's own output stays clean.

# krov_configure [always [CMAKE_OPTION...]]: configures build/ when it was
# never generated or is not a Release build, or with "always" in any case:
# packages installed since (GoogleTest) are only found by a new configure,
# which nothing in the build folder would ask for. Options after "always"
# (-DKROV_MPI=ON) go to that configure.
krov_configure() {
  local build=$krov_root/build cache=$krov_root/build/CMakeCache.txt generator=() type
  if [ -f "$cache" ] && grep -q '^CMAKE_GENERATOR:INTERNAL=' "$cache"; then
    type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")
    if [ "${1:-}" = always ] || [ "$type" != Release ] ||
       { [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; }; then
      cmake -S "$krov_root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${@:2}" >&2 || return
    fi
  else
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$krov_root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release "${@:2}" >&2 ||
      return
  fi
}

# krov_build [TARGET...]: builds the targets, or everything.
krov_build() {
  # Ninja's re-check of the source globs is one line of its own on every
  # call; with the build up to date, "no work to do" is all that is left.
  cmake --build "$krov_root/build" -j "${KROV_BUILD_JOBS:-$(nproc)}" ${1:+--target "$@"} 2>&1 |
    grep --line-buffered -v '^\[[0-9]*/[0-9]*\] Re-checking globbed directories\.\.\.$' >&2
  return "${PIPESTATUS[0]}"
}
