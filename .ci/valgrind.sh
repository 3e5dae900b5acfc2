# valgrind memcheck over the end-to-end tests (the program under test runs
# under it) and the libraries' tests (the test programs run under it, through
# CTest's memory check). Left out: the random streams and the circuit
# simulation, for their time; the tests that stop the program, because under
# valgrind a raised SIGTSTP does not stop the process; and the comparisons
# with the x87 format, because valgrind computes long double in double
# precision (the extended format and its fault record are software and hold
# under it).
source .ci/lib.sh
native_build
options="-q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite"
ZW_TEST_WRAPPER="valgrind $options" ctest --test-dir build --output-on-failure --no-tests=error \
  -j "$ZW_JOBS" -L e2e -LE '^(fuzz|spice|stop)$'
ctest --test-dir build --output-on-failure --no-tests=error -j "$ZW_JOBS" -L unit -LE x87 \
  -T memcheck --overwrite MemoryCheckCommand="$(command -v valgrind)" \
  --overwrite MemoryCheckCommandOptions="$options"
