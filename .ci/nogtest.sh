# The program builds without GoogleTest; configure says the tests are off and
# how to get them; the README's test command fails with the same words, also
# with the tests turned off on purpose.
source .ci/lib.sh
cfg=$(cmake -S . -B build-nogtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON 2>&1)
grep -q 'GoogleTest was not found, so the tests are off' <<<"$cfg" ||
  { printf '%s\n' "$cfg"; exit 1; }
cmake --build build-nogtest -j "$ZW_JOBS"
printf 'k' | build-nogtest/zwrotnica > /dev/null
if run=$(ctest --test-dir build-nogtest --output-on-failure --no-tests=error 2>&1); then
  printf '%s\n' "$run"; echo "the test command passed without GoogleTest"; exit 1
fi
grep -q 'apt-get install libgtest-dev' <<<"$run" || { printf '%s\n' "$run"; exit 1; }
cfg=$(cmake -S . -B build-nogtest-off -DZW_BUILD_TESTS=OFF 2>&1)
! grep -q 'GoogleTest' <<<"$cfg" || { printf '%s\n' "$cfg"; exit 1; }
if ctest --test-dir build-nogtest-off --output-on-failure --no-tests=error; then
  echo "the test command passed with the tests off"; exit 1
fi
echo "without GoogleTest: ok"

