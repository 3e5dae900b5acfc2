# libFuzzer: the number scanner and the key decoder, a minute each
# (ZW_FUZZ_SECONDS), from the corpus in tests/fuzz/corpus.
source .ci/lib.sh
CXX=clang++ cmake -S . -B build-fuzz -DZW_BUILD_FUZZERS=ON -DZW_BUILD_TESTS=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
cmake --build build-fuzz -j "$ZW_JOBS" --target number_fuzz key_fuzz
corpus=$(ci_tmpdir fuzz)
for target in number key; do
  max_len=512
  [ "$target" = key ] && max_len=64
  mkdir -p "$corpus/$target"
  "build-fuzz/tests/fuzz/${target}_fuzz" -max_total_time="${ZW_FUZZ_SECONDS:-60}" \
    -max_len="$max_len" -print_final_stats=1 "$corpus/$target" "tests/fuzz/corpus/$target" 2>&1 |
    grep -E '^(Done|stat::number_of_executed_units)|ERROR|SUMMARY'
done
