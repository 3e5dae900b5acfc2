#!/usr/bin/env bash
# Instructions per band-pass design, counted by callgrind: a session of a
# fixed, seeded set of random band-pass designs, less a session without any,
# divided by the number of designs. Measured in the same run for this tree
# with the compiler's 128-bit integers, the same tree with the portable 128-bit
# arithmetic forced, and a reference commit built from `git archive`. Prints
# the counts and their ratios; it fails on no figure.
#
#   bench/instructions.sh [REFERENCE_COMMIT]
#
# REFERENCE_COMMIT defaults to 6fb94be, the last commit before the arithmetic
# moved into num/. ZW_BENCH_DESIGNS sets the number of designs (2000),
# ZW_BENCH_BUILD the folder of the three builds (build-instructions).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
reference=${1:-6fb94be}
designs=${ZW_BENCH_DESIGNS:-2000}
build=${ZW_BENCH_BUILD:-$root/build-instructions}

for tool in valgrind cmake git tar awk; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 2; }
done

git -C "$root" cat-file -e "$reference^{commit}" 2>/dev/null ||
  { echo "bench: commit $reference is not in this clone (a shallow one?); fetch it or name another" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Release builds of the program alone, one folder each.
configure_build() {
  local source=$1 dir=$2
  shift 2
  cmake -S "$source" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZW_BUILD_TESTS=OFF "$@" >/dev/null
  cmake --build "$dir" -j "${ZW_JOBS:-8}" --target zwrotnica >/dev/null
}

mkdir -p "$build/reference-src"
rm -rf "$build/reference-src"/*
git -C "$root" archive "$reference" | tar -x -C "$build/reference-src"
configure_build "$build/reference-src" "$build/reference"
configure_build "$root" "$build/native" -DZW_PORTABLE_WIDE=OFF
configure_build "$root" "$build/portable" -DZW_PORTABLE_WIDE=ON

# Cut-offs over the audio band, an upper one from 1.01 to 100 times the lower,
# loads of 2 to 16 ohm, all with 17 significant digits as a script would give
# them; then back to the menu and the end.
awk -v n="$designs" 'BEGIN { srand(14); printf "s"; for (i = 0; i < n; i++) {
  f = 20 * 1000 ^ rand(); printf " %.17g %.17g %.17g", f, f * (1.01 + 99 * rand()), 2 + 14 * rand() }
  print " 0 k" }' >"$work/designs"
printf 's 0 k\n' >"$work/empty"

# The instructions callgrind counts for one run of the program on an input.
count() {
  local prog=$1 input=$2
  valgrind --tool=callgrind --callgrind-out-file="$work/out.cg" "$prog" <"$input" >/dev/null 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
  sed -n 's/^summary: *//p' "$work/out.cg"
}

# Instructions per design of one build.
per_design() {
  local prog=$1/zwrotnica full empty
  full=$(count "$prog" "$work/designs")
  empty=$(count "$prog" "$work/empty")
  awk -v f="$full" -v e="$empty" -v n="$designs" 'BEGIN { printf "%.0f", (f - e) / n }'
}

old=$(per_design "$build/reference")
native=$(per_design "$build/native")
portable=$(per_design "$build/portable")

echo "instructions per band-pass design (callgrind, $designs random designs, Release):"
printf '  %-44s %8d\n' "$reference (reference)" "$old"
printf '  %-44s %8d  %.2f x the reference\n' "$(git -C "$root" describe --always --dirty), native 128-bit" \
  "$native" "$(awk -v a="$native" -v b="$old" 'BEGIN { print a / b }')"
printf '  %-44s %8d  %.2f x the reference, %.2f x native\n' "the same, portable 128-bit" "$portable" \
  "$(awk -v a="$portable" -v b="$old" 'BEGIN { print a / b }')" \
  "$(awk -v a="$portable" -v b="$native" 'BEGIN { print a / b }')"
