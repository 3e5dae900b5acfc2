# Line and branch coverage of the program's own files (num/, calc/, console/,
# ui/) by the whole suite: a g++ build with gcov's counts (cmake --preset
# coverage), the tests run once, and tests/tools/coverage.sh printing it per
# folder and per file with the lines never run. It reports; no figure fails it.
source .ci/lib.sh
cmake --preset coverage
cmake --build build-coverage -j "$ZW_JOBS"
# The counts of this run only.
find build-coverage -name '*.gcda' -delete
ctest --test-dir build-coverage --output-on-failure --no-tests=error -j "$ZW_JOBS"
tests/tools/coverage.sh build-coverage
