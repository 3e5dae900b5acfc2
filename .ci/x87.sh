# The extended format and the number reader against the x87 hardware, longer
# runs than the suite's.
source .ci/lib.sh
native_build
ZW_EXTENDED_CASES=10000000 build/tests/num/num_extended_test --gtest_filter='*X87*'
ZW_DECIMAL_CASES=100000 build/tests/num/num_number_test --gtest_filter='*X87*'
