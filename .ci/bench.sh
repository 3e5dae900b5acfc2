# The benchmark at small sizes: it must run; no timing can fail it.
ZW_BENCH_BUILD=build-bench ZW_BENCH_DESIGNS=2000 ZW_BENCH_MEMORY="1000 10000" ZW_BENCH_ROUNDS=2 \
  ZW_BENCH_START_RUNS=20 ZW_BENCH_BATCH_RUNS=2 ZW_BENCH_MEMORY_RUNS=1 bench/run.sh
# Instructions per band-pass design against the commit before the arithmetic
# moved into num/, and the portable 128-bit arithmetic against the native one.
ZW_BENCH_BUILD=build-instructions bench/instructions.sh
# The program's output byte for byte against the commit before the speed work:
# 300 random sessions of 2,000 designs each, odd entries mixed in.
ZW_DIFF_BUILD=build-differential bench/differential.sh
