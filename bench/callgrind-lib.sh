# shellcheck shell=bash disable=SC2154 # root, build, work and designs come from the caller
# What bench/instructions.sh and bench/profile.sh share: the Release builds,
# the seeded band-pass session and callgrind's count. Sourced, not run; the
# caller sets root (the checkout), build (the folder of the builds), work (a
# temporary folder) and designs (the number of band-pass designs).

for tool in valgrind cmake git tar awk; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 2; }
done

# Stops unless the commit is in this clone (a shallow one lacks it).
need_commit() {
  git -C "$root" cat-file -e "$1^{commit}" 2>/dev/null ||
    { echo "bench: commit $1 is not in this clone (a shallow one?); fetch it or name another" >&2; exit 2; }
}

# A Release build of the program alone: configure_build SOURCE DIR [CMAKE_ARGS...].
configure_build() {
  local source=$1 dir=$2
  shift 2
  cmake -S "$source" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZW_BUILD_TESTS=OFF "$@" >/dev/null
  cmake --build "$dir" -j "${ZW_JOBS:-8}" --target zwrotnica >/dev/null
}

# The source of a commit, from `git archive`, in $build/NAME-src; prints the folder.
# The archive keeps the commit's file times, so a build there is not redone.
extract() {
  local commit=$1 dir=$build/$2-src
  mkdir -p "$dir"
  rm -rf "${dir:?}"/*
  git -C "$root" archive "$commit" | tar -x -C "$dir"
  echo "$dir"
}

# Cut-offs over the audio band, an upper one from 1.01 to 100 times the lower,
# loads of 2 to 16 ohm, all with 17 significant digits as a script would give
# them; then back to the menu and the end. And the same session without designs.
make_sessions() {
  awk -v n="$designs" 'BEGIN { srand(14); printf "s"; for (i = 0; i < n; i++) {
    f = 20 * 1000 ^ rand(); printf " %.17g %.17g %.17g", f, f * (1.01 + 99 * rand()), 2 + 14 * rand() }
    print " 0 k" }' >"$work/designs"
  printf 's 0 k\n' >"$work/empty"
}

# Runs one program on one input under callgrind: run_callgrind PROG INPUT OUT.
run_callgrind() {
  valgrind --tool=callgrind --callgrind-out-file="$3" "$1" <"$2" >/dev/null 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
}

# The instructions callgrind counts for one run of the program on an input.
count() {
  run_callgrind "$1" "$2" "$work/out.cg"
  sed -n 's/^summary: *//p' "$work/out.cg"
}

# Instructions per design of one build folder: the session of designs less the
# session without any, divided by the number of designs.
per_design() {
  local prog=$1/zwrotnica full empty
  full=$(count "$prog" "$work/designs")
  empty=$(count "$prog" "$work/empty")
  awk -v f="$full" -v e="$empty" -v n="$designs" 'BEGIN { printf "%.0f", (f - e) / n }'
}
