source .ci/lib.sh
cmake -S . -B build-sanitizers -DCMAKE_BUILD_TYPE=Debug -DZW_WARNINGS_AS_ERRORS=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake --build build-sanitizers -j "$ZW_JOBS"
ctest --test-dir build-sanitizers --output-on-failure --no-tests=error -j "$ZW_JOBS"
