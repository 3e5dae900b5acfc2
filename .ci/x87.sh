# The extended format and the number reader against the x87 hardware, longer
# runs than the suite's.
source .ci/lib.sh
native_build
x87_comparisons build 10000000 100000
