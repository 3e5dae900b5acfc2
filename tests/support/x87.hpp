// Whether long double is the x87 extended format here, for the tests that
// compare with what that hardware computes; elsewhere they skip themselves.
#pragma once

#include <limits>

constexpr bool x87_long_double = std::numeric_limits<long double>::digits == 64 &&
                                 std::numeric_limits<long double>::max_exponent == 16384;
