source .ci/lib.sh
cmake --preset sanitizers -DZW_WARNINGS_AS_ERRORS=ON
cmake --build build-sanitizers -j "$ZW_JOBS"
ctest --test-dir build-sanitizers --output-on-failure --no-tests=error -j "$ZW_JOBS"
