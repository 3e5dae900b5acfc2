# g++ with warnings as errors, then the README's test command, exactly.
cmake -S . -B build -DZW_WARNINGS_AS_ERRORS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake -S . -B build && cmake --build build -j && ctest --test-dir build -j "$(nproc)" --output-on-failure --no-tests=error
