#!/usr/bin/env bash
# Compares this tree's element functions, number reader, formatter and display
# scaling with those of a reference commit, bit for bit, on random and
# adversarial inputs (tests/tools/num_compare.cpp). The reference is taken with
# `git archive`, both sides are built here with the same compiler, and the
# program stops at the first difference.
#
#   tests/tools/num_compare.sh [REFERENCE_COMMIT [CASES_PER_KIND [SEED]]]
#
# REFERENCE_COMMIT defaults to 6667f2f, CASES_PER_KIND to 2000000, SEED to 22.
# CXX names the compiler (g++); ZW_PORTABLE_WIDE=1 builds this tree's side with
# the portable 128-bit arithmetic.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
reference=${1:-6667f2f}
cases=${2:-2000000}
seed=${3:-22}
cxx=${CXX:-g++}

git -C "$root" cat-file -e "$reference^{commit}" 2>/dev/null ||
  { echo "num_compare: commit $reference is not in this clone" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ref" "$work/obj"
git -C "$root" archive "$reference" num calc | tar -x -C "$work/ref"

flags=(-std=c++20 -O2 -I "$here")
new_flags=()
if [ "${ZW_PORTABLE_WIDE:-0}" = 1 ]; then
  new_flags=(-DZW_PORTABLE_WIDE)
fi
# The reference's element functions are global, as this tree's are: renamed.
rename=(-Dfdp=ref_fdp -Dfgp=ref_fgp -Dlc_szer=ref_lc_szer -Dlc_rown=ref_lc_rown -Dfsp=ref_fsp)

objects=()
for source in "$work"/ref/num/*.cpp "$work/ref/calc/elements.cpp" "$here/num_compare_ref.cpp"; do
  object="$work/obj/ref_$(basename "$source" .cpp).o"
  "$cxx" "${flags[@]}" "${rename[@]}" -I "$work/ref" -c "$source" -o "$object" &
  objects+=("$object")
done
for source in "$root"/num/*.cpp "$root/calc/elements.cpp" "$here/num_compare.cpp"; do
  object="$work/obj/new_$(basename "$source" .cpp).o"
  "$cxx" "${flags[@]}" "${new_flags[@]}" -I "$root" -c "$source" -o "$object" &
  objects+=("$object")
done
wait
"$cxx" -o "$work/num_compare" "${objects[@]}"
"$work/num_compare" "$cases" "$seed"
