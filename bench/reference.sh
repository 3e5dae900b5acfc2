# shellcheck shell=bash
# The earlier commit that the benchmark's comparisons measure against when
# none is named: the last one before the speed work. Sourced by
# bench/instructions.sh, bench/profile.sh, bench/differential.sh,
# tests/tools/num_compare.sh and .ci/bench.sh; written nowhere else.
reference_commit=6667f2f
