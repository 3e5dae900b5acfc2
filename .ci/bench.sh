# The benchmark at small sizes: it must run; no figure can fail it, a goal not
# met is printed as such.
ZW_BENCH_BUILD=build-bench ZW_BENCH_DESIGNS=2000 ZW_BENCH_MEMORY="1000 10000" ZW_BENCH_ROUNDS=2 \
  ZW_BENCH_START_RUNS=20 ZW_BENCH_BATCH_RUNS=2 ZW_BENCH_MEMORY_RUNS=1 ZW_BENCH_CAT_DESIGNS=2000 bench/run.sh
# Instructions per band-pass design against the reference commit of
# bench/reference.sh, the commit before the speed work, each build against its goal.
ZW_BENCH_BUILD=build-instructions bench/instructions.sh
# Where those instructions go, for the reference and this tree (the same builds).
ZW_BENCH_BUILD=build-instructions ZW_BENCH_DESIGNS=500 bench/profile.sh
# The program's output byte for byte against the commit before the speed work:
# 300 random sessions of 2,000 designs each, odd entries mixed in.
ZW_DIFF_BUILD=build-differential bench/differential.sh
# The arithmetic, the element functions, the reader, the formatter and the
# display scaling bit for bit against the same commit, with the compiler's and
# the portable 128-bit arithmetic.
source bench/reference.sh
tests/tools/num_compare.sh "$reference_commit" 1000000
ZW_PORTABLE_WIDE=1 tests/tools/num_compare.sh "$reference_commit" 1000000
