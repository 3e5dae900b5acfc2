#!/usr/bin/env bash
# Start-up, a long scripted session and peak memory of zwrotnica, each against
# a reference measured in the same run: /bin/true, the one-write-per-line floor
# (bench/floor.cpp) and the same session at a smaller size; where strace is
# installed, the write calls of the session; and scripted batches of each kind
# piped into a reader against `cat` of their own output, with the goal of at
# most 2 times. It fails on no figure.
#
#   bench/run.sh [SOURCE_DIR]
#
# SOURCE_DIR (default: this checkout) is built in Release into $ZW_BENCH_BUILD,
# so another tree (an older commit, say) is measured by the same script.
# Sizes come from the environment; the defaults are those of the README.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "${1:-$here/..}" && pwd)
build=${ZW_BENCH_BUILD:-$here/../build-bench}
designs=${ZW_BENCH_DESIGNS:-100000}       # low-pass designs in the timed session
memory_sizes=(${ZW_BENCH_MEMORY:-10000 1000000}) # designs per memory run, smaller first
rounds=${ZW_BENCH_ROUNDS:-7}              # alternating rounds; the median ratio is reported
start_runs=${ZW_BENCH_START_RUNS:-300}    # start-ups of each command per round
batch_runs=${ZW_BENCH_BATCH_RUNS:-3}      # sessions of each command per round
memory_runs=${ZW_BENCH_MEMORY_RUNS:-3}    # runs of each memory size
cat_designs=${ZW_BENCH_CAT_DESIGNS:-100000} # designs in each batch against cat
cat_goal=2                                # a batch at most this many times cat

for tool in hyperfine /usr/bin/time cmake; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is needed" >&2; exit 2; }
done

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZW_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${ZW_JOBS:-8}" --target zwrotnica bench_floor >/dev/null
prog=$build/zwrotnica
floor=$build/bench/bench_floor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A session of n distinct low-pass designs (cut-offs from 20 Hz to 20 kHz,
# loads from 2 to 16 ohms), then back to the menu and the end of input.
session() {
  awk -v n="$1" 'BEGIN { printf "d"; for (i = 0; i < n; i++)
    printf "%.9g %.6g\n", 20 * 1000 ^ (i / n), 2 + (i * 7919 % 1400) / 100; print "0" }'
}

# The median of the numbers on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Medians of the commands of one hyperfine JSON export, in their order.
medians() {
  grep -o '"median": *[0-9.eE+-]*' "$1" | sed 's/.*: *//'
}

# Runs `hyperfine ARGS... A B` for $rounds rounds, the order of A and B swapped
# every round, and prints the median over the rounds of median(A) / median(B),
# then the smallest and the largest ratio.
ratio() {
  local runs=$1 a=$2 b=$3
  shift 3
  local r ratios=()
  for ((r = 0; r < rounds; r++)); do
    if ((r % 2 == 0)); then
      hyperfine --style none --runs "$runs" --export-json "$work/h.json" "$@" "$a" "$b" >/dev/null 2>&1
      ratios+=("$(medians "$work/h.json" | paste -sd' ' | awk '{ printf "%.4f", $1 / $2 }')")
    else
      hyperfine --style none --runs "$runs" --export-json "$work/h.json" "$@" "$b" "$a" >/dev/null 2>&1
      ratios+=("$(medians "$work/h.json" | paste -sd' ' | awk '{ printf "%.4f", $2 / $1 }')")
    fi
  done
  printf '%s\n' "${ratios[@]}" | median | awk '{ printf "%.2f", $1 }'
  printf '%s\n' "${ratios[@]}" | sort -g | sed -n '1p;$p' | paste -sd' ' | awk '{ printf "  (rounds %.2f to %.2f)", $1, $2 }'
}

echo "zwrotnica benchmark: $(git -C "$source_dir" describe --always --dirty 2>/dev/null || echo "$source_dir")"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(uname -sr); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "rounds: $rounds, alternating; the figure is the median ratio of the rounds"
echo

# Start to the menu and out at the end of input (hyperfine gives the commands
# an empty standard input and /dev/null as output).
start=$(ratio "$start_runs" "$prog" /bin/true -N --warmup 30)
printf 'start-up to the menu and exit, against /bin/true:     %s x%s\n' "${start%% *}" "${start#* }"

# The timed session, against the floor writing exactly the same bytes: the
# script read from a file, the output into a pipe (hyperfine's reader).
session "$designs" >"$work/in"
"$prog" <"$work/in" >"$work/out"
"$floor" "$work/out" <"$work/in" >"$work/floor_out"
cmp -s "$work/out" "$work/floor_out" || { echo "bench: the floor's output differs" >&2; exit 1; }
lines=$(wc -l <"$work/out")
batch=$(ratio "$batch_runs" "$prog < $work/in" "$floor $work/out < $work/in" --warmup 1 --output=pipe)
printf '%d low-pass designs scripted (%d lines), against the floor: %s x%s\n' \
  "$designs" "$lines" "${batch%% *}" "${batch#* }"
# The write calls of the same session into a pipe.
if command -v strace >/dev/null; then
  writes() {
    strace -f -c -e trace=write -o "$work/strace" "$@" <"$work/in" | cat >/dev/null
    awk '$NF == "write" { print $4 }' "$work/strace"
  }
  printf 'write calls of the session into a pipe: %s (the floor: %s)\n' \
    "$(writes "$prog")" "$(writes "$floor" "$work/out")"
fi

# Scripted batches as a script would give them: one design a line, every entry
# with 17 significant digits (cut-offs over the audio band, a band-pass upper
# one from 1.01 to 100 times the lower, loads of 2 to 16 ohm); then back to the
# menu and the end. kind_batch KIND N SEED, KIND one of d, g, s.
kind_batch() {
  awk -v kind="$1" -v n="$2" -v seed="$3" 'BEGIN { srand(seed); printf "%s", kind
    for (i = 0; i < n; i++) { f = 20 * 1000 ^ rand()
      if (kind == "s") printf "%.17g %.17g %.17g\n", f, f * (1.01 + 99 * rand()), 2 + 14 * rand()
      else printf "%.17g %.17g\n", f, 2 + 14 * rand() }
    print "0"; print "k" }'
}

# A mixed session of N designs: the three dialogs in turn, each for a run of 1
# to 400 designs, a stray key at the menu now and then, and 2 in 100 entries
# first given badly (not a number, not above 0, out of range, a band-pass upper
# cut-off below the lower one), each on the end of its line, then again right.
mixed() {
  awk -v n="$1" 'function pick(list,   a) { return a[int(rand() * split(list, a, " ")) + 1] }
    function bad() { return pick("abc 1,5 -5 4.7uF 1e999 0x1A . -1e-5 +") }
    function entry(v, below) {
      if (rand() < 0.02) printf "%s\n", below != "" && rand() < 0.5 ? below : bad()
      printf "%.17g", v }
    BEGIN { srand(22); done = 0
      while (done < n) {
        if (rand() < 0.2) printf "%s", pick("x ? 1 K D")
        kind = pick("d g s"); printf "%s", kind
        for (run = 1 + int(rand() * 400); run > 0 && done < n; run--) {
          f = 20 * 1000 ^ rand()
          entry(f, ""); printf " "
          if (kind == "s") { entry(f * (1.01 + 99 * rand()), sprintf("%.17g", f * rand())); printf " " }
          entry(2 + 14 * rand(), ""); printf "\n"
          done++
        }
        print "0"
      }
      print "k" }'
}

# Peak resident memory of the same session at two sizes.
# The peak of one run varies by a few pages from run to run (what the kernel
# maps around each fault), so each size takes the median of its runs.
kib=()
for n in "${memory_sizes[@]}"; do
  session "$n" >"$work/in"
  for ((r = 0; r < memory_runs; r++)); do
    /usr/bin/time -f %M -o "$work/rss.$r" "$prog" <"$work/in" >/dev/null
  done
  kib+=("$(cat "$work"/rss.* | median)")
  rm -f "$work"/rss.*
done
printf 'peak resident memory, %d designs: %s MiB; %d designs: %s MiB; ratio %s\n' \
  "${memory_sizes[0]}" "$(awk -v k="${kib[0]}" 'BEGIN { printf "%.2f", k / 1024 }')" \
  "${memory_sizes[1]}" "$(awk -v k="${kib[1]}" 'BEGIN { printf "%.2f", k / 1024 }')" \
  "$(awk -v a="${kib[0]}" -v b="${kib[1]}" 'BEGIN { printf "%.2f", b / a }')"

# Each batch piped into a reader, against `cat` of exactly the output it gives,
# also piped into a reader.
echo "scripted batches through a pipe into a reader, against cat of their own output (goal: at most $cat_goal x):"
cat_batch() {
  local title=$1
  "$prog" <"$work/in" >"$work/out"
  "$prog" <"$work/in" | cat | cmp -s - "$work/out" || { echo "bench: a piped run's output differs" >&2; exit 1; }
  local shown r
  shown=$(grep -c 'Wynik:' "$work/out" || true)
  r=$(ratio "$batch_runs" "$prog < $work/in | cat > /dev/null" "cat $work/out | cat > /dev/null" --warmup 1)
  printf '  %-52s %s x%s  %s\n' "$title ($shown designs, $(awk -v b="$(wc -c <"$work/out")" 'BEGIN { printf "%.1f", b / 1e6 }') MB):" \
    "${r%% *}" "${r#* }" "$(awk -v v="${r%% *}" -v g="$cat_goal" 'BEGIN { print (v <= g ? "met" : "not met") }')"
}
kind_batch d "$cat_designs" 1 >"$work/in"
cat_batch "low-pass"
kind_batch g "$cat_designs" 2 >"$work/in"
cat_batch "high-pass"
kind_batch s "$cat_designs" 3 >"$work/in"
cat_batch "band-pass"
mixed "$cat_designs" >"$work/in"
cat_batch "mixed, with bad entries"
