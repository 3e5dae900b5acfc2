# valgrind memcheck over the end-to-end sessions and the bit-exact element
# values. valgrind computes long double in double precision, so the
# comparisons with the x87 format (label x87) stay out; the extended format of
# the element values and its fault record are software and hold under it.
# Under valgrind a raised SIGTSTP does not stop the process, so the stop test
# stays out too.
source .ci/lib.sh
native_build
ZW_TEST_WRAPPER="valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite" \
  ctest --test-dir build --output-on-failure --no-tests=error -j "$ZW_JOBS" -LE x87 \
  -R '^(Session|SessionFault|Terminal|TerminalFault|OutputFailure|InputFailure)\.' -E 'StopAndContinue'
valgrind -q --error-exitcode=99 build/tests/calc/calc_elements_test --gtest_filter='*Bits*'
valgrind -q --error-exitcode=99 build/tests/num/num_extended_test --gtest_filter='-*X87*'
