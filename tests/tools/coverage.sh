#!/usr/bin/env bash
# Line and branch coverage of the program's own files (num/, calc/, analysis/, console/,
# ui/) by what a build's test run executed, counted by gcov: per folder, per
# file, and the lines never run, as ranges. Files of those folders that the
# build did not compile (another platform's) are named as such. It reports; no
# figure fails it.
#
#   tests/tools/coverage.sh [BUILD]
#
# BUILD (build-coverage) is a g++ build with --coverage (cmake --preset
# coverage) whose tests have run: the counts gcov reads are what they left.
# GCOV names the gcov of the compiler (gcov).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-coverage}" && pwd)
gcov=${GCOV:-gcov}
folders=(num calc analysis console ui)

command -v "$gcov" >/dev/null || { echo "coverage: $gcov is needed" >&2; exit 2; }
mapfile -t counts < <(find "$build" -name '*.gcda' | sort)
((${#counts[@]})) || { echo "coverage: no counts under $build (run its tests first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One report per object file, so that two objects of the same source (the
# tests build the console library and the program a second time) do not
# overwrite each other's; the reports are merged below. Run from the top of
# the tree, where the sources are, whose names the build may have made
# relative to it (-ffile-prefix-map).
n=0
for gcda in "${counts[@]}"; do
  n=$((n + 1))
  (cd "$root" && "$gcov" --stdout --branch-probabilities --branch-counts \
    --object-directory "$(dirname "$gcda")" "${gcda%.gcda}.o" 2>/dev/null) >"$work/$n.gcov" || true
done

# The program's sources that this build compiled, and those it did not.
mapfile -t sources < <(cd "$root" && git ls-files "${folders[@]/%//}" | grep -E '\.(cpp|hpp)$')

find "$work" -name '*.gcov' -print0 | xargs -0 awk -v root="$root/" -v list="${sources[*]}" '
  BEGIN {
    n = split(list, all, " ")
    for (i = 1; i <= n; i++) known[all[i]] = 1
  }
  FNR == 1 { file = "" }
  /^ *-: *0:Source:/ {
    path = $0
    sub(/^ *-: *0:Source:/, "", path)
    if (index(path, root) == 1) path = substr(path, length(root) + 1)
    sub(/^\.\//, "", path)
    file = (path in known) ? path : ""
    if (file != "") seen[file] = 1
    next
  }
  file == "" { next }
  /^branch / {
    # "branch  0 taken 5", "branch  1 taken 0", "branch  2 never executed"
    key = file SUBSEP line SUBSEP $2
    branch[key] = 1
    if ($3 == "taken" && $4 + 0 > 0) taken[key] = 1
    next
  }
  /^ *[^ :]+: *[0-9]+:/ {
    split($0, f, ":")
    gsub(/ /, "", f[1])
    gsub(/ /, "", f[2])
    line = f[2] + 0
    if (f[1] == "-" || line == 0) next
    key = file SUBSEP line
    exec[key] = 1
    if (line > maxline[file]) maxline[file] = line
    c = f[1]
    sub(/\*$/, "", c)
    if (c != "#####" && c != "=====" && c + 0 > 0) run[key] = 1
  }
  function folder(p) { return substr(p, 1, index(p, "/")) }
  function pct(a, b) { return b ? sprintf("%5.1f %%", 100 * a / b) : "    -  " }
  END {
    for (key in exec) {
      split(key, k, SUBSEP)
      lines[k[1]]++
      if (key in run) lines_run[k[1]]++
      else never[k[1], k[2]] = 1
    }
    for (key in branch) {
      split(key, k, SUBSEP)
      branches[k[1]]++
      if (key in taken) branches_taken[k[1]]++
    }
    nf = 0
    for (p in seen) files[++nf] = p
    # A plain insertion sort: the lists are short.
    for (i = 2; i <= nf; i++) {
      v = files[i]
      for (j = i - 1; j > 0 && files[j] > v; j--) files[j + 1] = files[j]
      files[j + 1] = v
    }
    for (i = 1; i <= nf; i++) {
      p = files[i]; d = folder(p)
      fl[d] += lines[p]; flr[d] += lines_run[p]; fb[d] += branches[p]; fbt[d] += branches_taken[p]
      tl += lines[p]; tlr += lines_run[p]; tb += branches[p]; tbt += branches_taken[p]
    }
    printf "%-34s %21s   %21s\n", "coverage by the test run", "lines run", "branches taken"
    nd = split("num/ calc/ analysis/ console/ ui/", order, " ")
    for (i = 1; i <= nd; i++) {
      d = order[i]
      printf "%-34s %6d of %6d %s   %6d of %6d %s\n", d, flr[d], fl[d], pct(flr[d], fl[d]),
        fbt[d], fb[d], pct(fbt[d], fb[d])
    }
    printf "%-34s %6d of %6d %s   %6d of %6d %s\n\n", "all", tlr, tl, pct(tlr, tl), tbt, tb, pct(tbt, tb)
    printf "by file, with the lines never run\n"
    for (i = 1; i <= nf; i++) {
      p = files[i]
      # The lines never run as ranges, a range going on over the lines that
      # are no code (blank, comments, braces alone).
      out = ""; first = 0; last = 0
      for (ln = 1; ln <= maxline[p]; ln++) {
        if (!((p, ln) in exec)) continue
        if ((p, ln) in never) {
          if (!first) first = ln
          last = ln
        } else if (first) {
          out = out (out == "" ? "" : ", ") (first == last ? first : first "-" last)
          first = 0
        }
      }
      if (first) out = out (out == "" ? "" : ", ") (first == last ? first : first "-" last)
      printf "%-34s %6d of %6d %s   %6d of %6d %s\n", p, lines_run[p], lines[p],
        pct(lines_run[p], lines[p]), branches_taken[p], branches[p], pct(branches_taken[p], branches[p])
      if (out != "") printf "    never run: %s\n", out
    }
    missing = ""
    for (i = 1; i <= n; i++) {
      if (!(all[i] in seen) && all[i] ~ /\.cpp$/) missing = missing "\n    " all[i]
    }
    if (missing != "") printf "\nnot compiled in this build (another platform'"'"'s):%s\n", missing
  }'
