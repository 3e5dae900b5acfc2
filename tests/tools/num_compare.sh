#!/usr/bin/env bash
# Compares this tree's element functions, number reader, formatter and display
# scaling with those of a reference commit, bit for bit, on random and
# adversarial inputs (tests/tools/num_compare.cpp). The reference is taken with
# `git archive`, both sides are built here with the same compiler, and the
# program stops at the first difference.
#
#   tests/tools/num_compare.sh [REFERENCE_COMMIT [CASES_PER_KIND [SEED]]]
#
# REFERENCE_COMMIT defaults to the one of bench/reference.sh, CASES_PER_KIND to 2000000, SEED to 22.
# CXX names the compiler (g++); ZW_PORTABLE_WIDE=1 builds this tree's side with
# the portable 128-bit arithmetic.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=bench/reference.sh
source "$root/bench/reference.sh"
reference=${1:-$reference_commit}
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

# The reference side's shim, written here: it builds against the reference's
# headers only, where the arithmetic has no namespace of its own.
cat >"$work/num_compare_ref.cpp" <<'SHIM'
// The reference side of num_compare: the element functions, the reader, the
// formatter and the scaling of an older tree, compiled against that tree's own
// headers (its functions are in the global namespace; the element functions are
// renamed to ref_* by the build), behind plain functions.
#include "calc/elements.hpp"
#include "num/decimal.hpp"
#include "num/extended.hpp"
#include "num/fault.hpp"
#include "num/format.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "num_compare_ref.hpp"

namespace ref {

unsigned take_faults()
{
    const unsigned f = recorded_faults();
    clear_faults();
    return f;
}

Scan scan(std::string_view text)
{
    const decimal d = scan_decimal(text);
    Scan s;
    s.length = d.length;
    s.negative = d.negative;
    s.head = d.head;
    s.head_exp = d.head_exp;
    s.tail = d.tail;
    s.top = d.top;
    s.int_at = d.int_part.empty() ? 0 : static_cast<std::size_t>(d.int_part.data() - text.data());
    s.int_size = d.int_part.size();
    s.frac_at =
        d.frac_part.empty() ? 0 : static_cast<std::size_t>(d.frac_part.data() - text.data());
    s.frac_size = d.frac_part.size();
    s.exp10 = d.exp10;
    s.stored = d.length != 0 && decimal_to_double(d, s.value);
    return s;
}

namespace {

extended from(const Wide& w)
{
    extended x;
    using k = extended::kind;
    x.k = w.kind == 0 ? k::zero : w.kind == 1 ? k::finite : w.kind == 2 ? k::inf : k::nan;
    x.negative = w.negative;
    x.exp = w.exp;
    x.sig = w.sig;
    return x;
}

} // namespace

Wide operate(int op, const Wide& a, const Wide& b, double& stored)
{
    using k = extended::kind;
    const extended x = from(a);
    const extended y = from(b);
    const extended r = op == 0 ? x + y : op == 1 ? x - y : op == 2 ? x * y : x / y;
    stored = to_double(x);
    const int kind = r.k == k::zero ? 0 : r.k == k::finite ? 1 : r.k == k::inf ? 2 : 3;
    return {kind, r.negative, r.exp, r.sig};
}

std::size_t format(double v, char* out)
{
    return static_cast<std::size_t>(format_number(v, out) - out);
}

double scale(double v, double factor)
{
    return scaled(v, factor);
}

void elements(int which, const double* in, double* out)
{
    switch (which) {
    case 0: ref_fdp(in[0], in[1], out[0], out[1], out[2]); break;
    case 1: ref_fgp(in[0], in[1], out[0], out[1], out[2]); break;
    case 2: ref_lc_szer(in[0], in[1], in[2], in[3], out[0], out[1]); break;
    case 3: ref_lc_rown(in[0], in[1], in[2], in[3], out[0], out[1]); break;
    default: ref_fsp(in[0], in[1], in[2], out[0], out[1], out[2], out[3], out[4], out[5]); break;
    }
}

} // namespace ref
SHIM

objects=()
for source in "$work"/ref/num/*.cpp "$work/ref/calc/elements.cpp" "$work/num_compare_ref.cpp"; do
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
