source .ci/lib.sh
# Built with Ninja, as the gcc step builds with Make.
ninja_configure clang build-clang -DZW_WARNINGS_AS_ERRORS=ON
cmake --build build-clang -j "$ZW_JOBS"
ctest --test-dir build-clang --output-on-failure --no-tests=error -j "$ZW_JOBS"
