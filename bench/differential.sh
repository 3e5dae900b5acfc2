#!/usr/bin/env bash
# Byte for byte against a reference commit: random scripted sessions of many
# designs, odd entries and stray menu keys mixed in, fed to this tree's program
# and to the reference's, which must give the same output, the same error
# output and the same exit status. A change that makes the program faster must
# pass this unchanged.
#
#   bench/differential.sh [REFERENCE_COMMIT]
#
# REFERENCE_COMMIT defaults to the one of bench/reference.sh.
# ZW_DIFF_SESSIONS sets the number of sessions (300), ZW_DIFF_DESIGNS the
# designs in each (2000), ZW_DIFF_BUILD the folder of the two builds
# (build-differential), ZW_JOBS the sessions run at once (8).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=bench/reference.sh
source "$here/reference.sh"
reference=${1:-$reference_commit}
sessions=${ZW_DIFF_SESSIONS:-300}
designs=${ZW_DIFF_DESIGNS:-2000}
build=${ZW_DIFF_BUILD:-$root/build-differential}
jobs=${ZW_JOBS:-8}

for tool in cmake git tar awk cmp xargs; do
  command -v "$tool" >/dev/null || { echo "differential: $tool is needed" >&2; exit 2; }
done
git -C "$root" cat-file -e "$reference^{commit}" 2>/dev/null ||
  { echo "differential: commit $reference is not in this clone (a shallow one?)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Release builds of the program alone.
configure_build() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DZW_BUILD_TESTS=OFF >/dev/null
  cmake --build "$2" -j "$jobs" --target zwrotnica >/dev/null
}
mkdir -p "$build/reference-src"
rm -rf "$build/reference-src"/*
git -C "$root" archive "$reference" | tar -x -C "$build/reference-src"
configure_build "$build/reference-src" "$build/reference"
configure_build "$root" "$build/tree"

# One session, seeded by its number: dialogs of every kind one after another,
# each with a run of designs whose entries are written in many ways (17 and 6
# digits, exponents, signs, leading zeros, long digit strings), now and then an
# entry that is refused, out of range or too small or too large for a double,
# a band-pass upper cut-off at or below the lower one or very close above it,
# several entries on one line or each on its own, and stray keys at the menu.
# An extreme entry may end the session with an arithmetic fault; that must
# happen the same way too.
session() {
  awk -v seed="$1" -v n="$designs" '
    function pick(list,   a, k) { k = split(list, a, " "); return a[int(rand() * k) + 1] }
    function digits(k,   s, i) { s = int(rand() * 9) + 1; for (i = 1; i < k; i++) s = s int(rand() * 10); return s }
    function odd() {
      return pick("abc 1,5 4.7uF 12abc . - + 1e 1e+x 1e999 1e-999 -5 0x1A inf nan " \
                  "1e18446744073709551619 .5 +8.0 00000000000000000000012.50000000000000000001 " \
                  "0.000000000000000000000000000000000000001e39") }
    function value(lo, hi,   v, r) {
      r = rand()
      v = lo * (hi / lo) ^ rand()
      if (r < 0.45) return sprintf("%.17g", v)
      if (r < 0.70) return sprintf("%.6g", v)
      if (r < 0.80) return sprintf("%d", int(v) + 1)
      if (r < 0.88) return sprintf("%.3e", v)
      if (r < 0.93) return "000" sprintf("%.9g", v)
      if (r < 0.97) return digits(20 + int(rand() * 40)) "e" (int(log(v) / log(10)) - 30 - int(rand() * 30))
      return sprintf("%.17g", v) "0000000000000000000000000000"
    }
    # Values at the ends of the double range, where an element value can
    # overflow or a divisor vanish: rare, so that most sessions run to the end.
    function extreme() {
      return pick("-0.0 0e5 5e-324 1e-320 2.2250738585072014e-308 1e-300 1e300 1e308 1.7976931348623157e308 " \
                  "2.4703282292062328e-324 2.4703282292062327e-324") }
    function entry(lo, hi) { return rand() < 0.00003 ? extreme() : rand() < 0.01 ? odd() : value(lo, hi) }
    function sep() { return rand() < 0.5 ? " " : (rand() < 0.9 ? "\n" : "\t") }
    BEGIN {
      srand(seed)
      done = 0
      while (done < n) {
        if (rand() < 0.2) printf "%s", pick("x D G S K 1 ? \033[A \033[1;5C \033OP \t")
        kind = pick("d g s s")
        printf "%s", kind
        run = 1 + int(rand() * 400)
        for (i = 0; i < run && done < n; i++) {
          if (kind == "s") {
            fd = value(1, 20000)
            r = rand()
            if (r < 0.01) fg = fd
            else if (r < 0.06) fg = sprintf("%.17g", fd * (1 + 1e-12 + rand() * 1e-9))
            else if (r < 0.07) fg = value(0.5, fd + 1)
            else fg = sprintf("%.17g", fd * (1.01 + 99 * rand()))
            if (rand() < 0.01) fd = odd()
            printf "%s%s%s%s%s%s", fd, sep(), fg, sep(), entry(1, 32), sep()
          } else {
            printf "%s%s%s%s", entry(1, 40000), sep(), entry(1, 32), sep()
          }
          done++
        }
        printf "\n0\n"
      }
      print "k"
    }'
}

run_one() {
  local i=$1 dir=$work/$1
  mkdir "$dir"
  session "$i" >"$dir/in"
  local a=0 b=0
  "$build/reference/zwrotnica" <"$dir/in" >"$dir/ref.out" 2>"$dir/ref.err" || a=$?
  "$build/tree/zwrotnica" <"$dir/in" >"$dir/new.out" 2>"$dir/new.err" || b=$?
  if [ "$a" != "$b" ] || ! cmp -s "$dir/ref.out" "$dir/new.out" || ! cmp -s "$dir/ref.err" "$dir/new.err"; then
    echo "session $i differs: status $a against $b; $(cmp "$dir/ref.out" "$dir/new.out" 2>&1 | head -1)"
    mkdir -p "$build/differences"
    cp "$dir/in" "$build/differences/session-$i.in"
    return 1
  fi
  printf '%s %s %s\n' "$b" "$(grep -c 'Wynik:' "$dir/new.out" || true)" "$(wc -c <"$dir/new.out")" >"$dir/summary"
  rm -f "$dir"/*.out "$dir"/*.err "$dir/in"
}
export -f session run_one
export work build designs

rm -rf "$build/differences"
failed=0
seq 1 "$sessions" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || failed=1
cat "$work"/*/summary 2>/dev/null | awk -v s="$sessions" -v r="$reference" '
  { n++; if ($1 != 0) faults++; results += $2; bytes += $3 }
  END { printf "differential: %d of %d sessions alike against %s: %d designs printed, %.1f MB of output, %d ended by a fault\n",
        n, s, r, results, bytes / 1e6, faults }'
if ((failed)); then
  echo "differential: the sessions that differ are in $build/differences" >&2
  exit 1
fi
