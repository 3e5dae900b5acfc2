#!/usr/bin/env bash
# Instructions per band-pass design, counted by callgrind: a session of a
# fixed, seeded set of random band-pass designs, less a session without any,
# divided by the number of designs. Measured in the same run for a reference
# commit built from `git archive`, this tree with the compiler's 128-bit
# integers and the same tree with the portable 128-bit arithmetic forced.
# Prints the counts, their ratios and each against its goal: at most 6,000 per
# design for the native build, the portable build at most 1.2 times the
# native one. It fails on no figure; a goal not met is printed as such.
#
#   bench/instructions.sh [REFERENCE_COMMIT]
#
# REFERENCE_COMMIT defaults to the one of bench/reference.sh.
# ZW_BENCH_DESIGNS sets the number of designs (2000), ZW_BENCH_BUILD the
# folder of the three builds (build-instructions).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=bench/reference.sh
source "$here/reference.sh"
reference=${1:-$reference_commit}
designs=${ZW_BENCH_DESIGNS:-2000}
build=${ZW_BENCH_BUILD:-$root/build-instructions}
native_goal=6000   # instructions per band-pass design, native 128-bit
portable_goal=1.2  # the portable build against the native one

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/callgrind-lib.sh
source "$here/callgrind-lib.sh"
need_commit "$reference"

configure_build "$(extract "$reference" reference)" "$build/reference"
configure_build "$root" "$build/native" -DZW_PORTABLE_WIDE=OFF
configure_build "$root" "$build/portable" -DZW_PORTABLE_WIDE=ON
make_sessions

old=$(per_design "$build/reference")
native=$(per_design "$build/native")
portable=$(per_design "$build/portable")

# "met" or "not met": verdict VALUE GOAL (met when VALUE <= GOAL).
verdict() {
  awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "not met") }'
}
portable_ratio=$(awk -v a="$portable" -v b="$native" 'BEGIN { printf "%.2f", a / b }')

echo "instructions per band-pass design (callgrind, $designs random designs, Release):"
printf '  %-44s %8d\n' "$reference (reference)" "$old"
printf '  %-44s %8d  %.2f x the reference\n' "$(git -C "$root" describe --always --dirty), native 128-bit" \
  "$native" "$(awk -v a="$native" -v b="$old" 'BEGIN { print a / b }')"
printf '  %-44s %8d  %.2f x the reference, %s x native\n' "the same, portable 128-bit" "$portable" \
  "$(awk -v a="$portable" -v b="$old" 'BEGIN { print a / b }')" "$portable_ratio"
echo "goals:"
printf '  %-44s %s (%d)\n' "native build: at most $native_goal per design" "$(verdict "$native" "$native_goal")" "$native"
printf '  %-44s %s (%s x)\n' "portable build: at most $portable_goal x the native" \
  "$(verdict "$portable_ratio" "$portable_goal")" "$portable_ratio"
