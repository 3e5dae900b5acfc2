# g++ with warnings as errors, then the README's test command, exactly: its
# configure is the step's one, with -Werror and the compile commands for the
# tools from the environment.
export CXXFLAGS=-Werror CMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake -S . -B build && cmake --build build -j && ctest --test-dir build -j "$(nproc)" --output-on-failure --no-tests=error
