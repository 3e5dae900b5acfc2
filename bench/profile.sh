#!/usr/bin/env bash
# Where the instructions of a band-pass design go: the inclusive cost per
# design of the program's parts (the element formulas, the display scaling,
# the output, reading entries, formatting) and of the functions they are made
# of, for a reference commit and this tree, counted by callgrind on the
# session of bench/instructions.sh (less the session without designs) and read
# with callgrind_annotate.
#
#   bench/profile.sh [--portable] [REFERENCE_COMMIT]
#
# --portable profiles both with the portable 128-bit arithmetic forced;
# REFERENCE_COMMIT defaults to the one of bench/reference.sh.
# ZW_BENCH_DESIGNS sets the number of designs (2000), ZW_BENCH_BUILD the folder
# of the builds (build-instructions, shared with bench/instructions.sh).
#
# Functions are found by a regular expression on the demangled name, with any
# namespace or class before it and any clone the compiler made of it; one not
# found (renamed, or inlined into its caller) is printed as "not found". A
# part's figure is what is spent under any of its functions, less what is spent
# there under another part's functions (the formatting under write_number is
# the formatting's, not the output's), so the parts do not overlap; what they
# do not hold is "the rest". Under each part, the functions outside it that
# its functions call directly, costliest first (the 128-bit helper, memcpy).
# It fails on no figure.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
wide=native
if [ "${1:-}" = --portable ]; then
  wide=portable
  shift
fi
# shellcheck source=bench/reference.sh
source "$here/reference.sh"
reference=${1:-$reference_commit}
designs=${ZW_BENCH_DESIGNS:-2000}
build=${ZW_BENCH_BUILD:-$root/build-instructions}

command -v callgrind_annotate >/dev/null || { echo "bench: callgrind_annotate is needed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/callgrind-lib.sh
source "$here/callgrind-lib.sh"
need_commit "$reference"

flag=-DZW_PORTABLE_WIDE=$([ "$wide" = portable ] && echo ON || echo OFF)
if [ "$wide" = portable ]; then ref_dir=$build/reference-portable; else ref_dir=$build/reference; fi
configure_build "$(extract "$reference" reference)" "$ref_dir" "$flag"
configure_build "$root" "$build/$wide" "$flag"
make_sessions

# The call edges of one run, one a line: cost, caller, callee (tab-separated;
# no caller for the root), with the file and object of each name taken off.
edges() {
  run_callgrind "$1" "$2" "$work/p.cg"
  callgrind_annotate --tree=caller --inclusive=yes --threshold=100 "$work/p.cg" | awk '
    function name(s) { sub(/ \[[^]]*\]$/, "", s); sub(/ \([0-9,]+x\)$/, "", s); sub(/^[^:]*:/, "", s); return s }
    /^ *[0-9,]+ \([ 0-9.]+%\)  [<*] / {
      cost = $1; gsub(/,/, "", cost)
      rest = $0; sub(/^ *[0-9,]+ \([ 0-9.]+%\)  /, "", rest)
      mark = substr(rest, 1, 1); rest = substr(rest, 4)
      if (mark == "<") { callers[++k] = name(rest); costs[k] = cost; next }
      callee = name(rest)
      if (k == 0) printf "%s\t\t%s\n", cost, callee
      for (i = 1; i <= k; i++) printf "%s\t%s\t%s\n", costs[i], callers[i], callee
      k = 0
    }
    /PROGRAM TOTALS/ { t = $1; gsub(/,/, "", t); printf "%s\t(total)\t(total)\n", t }'
}

ref_label=$reference
tree_label="$(git -C "$root" describe --always --dirty)"
edges "$ref_dir/zwrotnica" "$work/designs" >"$work/1.full"
edges "$ref_dir/zwrotnica" "$work/empty" >"$work/1.empty"
edges "$build/$wide/zwrotnica" "$work/designs" >"$work/2.full"
edges "$build/$wide/zwrotnica" "$work/empty" >"$work/2.empty"

# The parts: a title, then the names of its functions (each a regular
# expression for the name itself, without namespace or arguments).
cat >"$work/parts" <<'PARTS'
the element formulas	fsp lc_szer lc_rown
the display scaling	scaled
the output	write_text end_line write_line write_number
reading entries	read_number scan_decimal decimal_to_double
formatting	format_number
PARTS

echo "inclusive instructions per band-pass design (callgrind, $designs random designs, Release, $wide 128-bit;"
echo "the session without designs subtracted; a part holds what its functions call, less the other parts):"
awk -F '\t' -v n="$designs" -v l1="$ref_label" -v l2="$tree_label" -v parts="$work/parts" '
  function matches(fn, re) { return fn ~ ("(^|::)(" re ")(\\(|$| \\[clone)") }
  # The part whose function this is, or 0 (a name matches one part at most).
  function part_of(fn,   p) {
    if (fn in memo) return memo[fn]
    for (p = 1; p <= np; p++) if (matches(fn, pre[p])) return memo[fn] = p
    return memo[fn] = 0
  }
  # The name without its clone mark and its argument list, at most 36 characters.
  function short(fn,   i, depth, c) {
    sub(/ \[clone[^]]*\]$/, "", fn); sub(/ const$/, "", fn)
    if (substr(fn, length(fn)) == ")")
      for (i = length(fn); i > 0; i--) {
        c = substr(fn, i, 1); depth += c == ")" ? 1 : c == "(" ? -1 : 0
        if (depth == 0) { fn = substr(fn, 1, i - 1); break }
      }
    return length(fn) > 36 ? substr(fn, 1, 33) "..." : fn
  }
  function cell(v) { return v == "" ? "not found" : sprintf("%.0f", v) }
  BEGIN {
    while ((getline line < parts) > 0) {
      split(line, f, "\t"); np++; title[np] = f[1]; nf[np] = split(f[2], fns, " ")
      for (i = 1; i <= nf[np]; i++) fname[np, i] = fns[i]
      pre[np] = f[2]; gsub(/ /, "|", pre[np])
    }
  }
  FNR == 1 { file++ }
  {
    run = int((file + 1) / 2); sign = file % 2 ? 1 : -1
    cost = $1 * sign / n; caller = $2; callee = $3
    if (caller == "(total)") { total[run] += cost; next }
    pc = caller == "" ? 0 : part_of(caller); pe = part_of(callee)
    # Into a part from outside it: the part holds it. From one part into
    # another: the callee part holds it, the caller part not.
    if (pe && pc != pe) { part[run, pe] += cost; seen[run, pe] = 1 }
    if (pc && pe && pc != pe) part[run, pc] -= cost
    # Each function alone, as a part of its own.
    for (p = 1; p <= np; p++) for (i = 1; i <= nf[p]; i++) {
      re = fname[p, i]
      if (matches(callee, re) && !matches(caller, re)) { fn[run, p, i] += cost; fseen[run, p, i] = 1 }
    }
    # What a part calls outside itself.
    if (pc && pc != pe) { out[run, pc, callee] += cost; outs[run, pc, callee] = 1 }
  }
  END {
    fmt = "  %-50s %12s %12s\n"
    printf fmt, "", l1, l2
    printf fmt, "all", cell(total[1]), cell(total[2])
    for (p = 1; p <= np; p++) {
      printf fmt, title[p], seen[1, p] ? cell(part[1, p]) : "not found", seen[2, p] ? cell(part[2, p]) : "not found"
      for (i = 1; i <= nf[p]; i++)
        printf fmt, "  " fname[p, i], fseen[1, p, i] ? cell(fn[1, p, i]) : "not found",
          fseen[2, p, i] ? cell(fn[2, p, i]) : "not found"
      rest[1] += part[1, p]; rest[2] += part[2, p]
    }
    printf fmt, "the rest", cell(total[1] - rest[1]), cell(total[2] - rest[2])
    print ""
    print "what each part calls outside itself, per design, the costliest first (4 at most):"
    for (r = 1; r <= 2; r++) {
      print "  " (r == 1 ? l1 : l2) ":"
      for (p = 1; p <= np; p++) {
        line = ""
        for (k = 0; k < 4; k++) {
          best = ""; bv = 0.5
          for (key in outs) {
            split(key, kk, SUBSEP)
            if (kk[1] == r && kk[2] == p && !((r, p, kk[3]) in used) && out[key] > bv) { best = kk[3]; bv = out[key] }
          }
          if (best == "") break
          used[r, p, best] = 1
          line = line (line == "" ? "" : ", ") short(best) " " sprintf("%.0f", bv)
        }
        printf "    %-22s %s\n", title[p] ":", line == "" ? "none" : line
      }
    }
  }' "$work/1.full" "$work/1.empty" "$work/2.full" "$work/2.empty"
