// Decimal text to the extended format, the same on every processor.
#pragma once

#include "calc/extended.hpp"

#include <string_view>

// The value of text accepted by scan_number, rounded once to the extended
// format, to nearest, ties to even, however many digits it has. A value of
// 10^309 or more, beyond anything a double can take, gives an infinity, and
// one below 10^-325, which any rounding to double turns into zero, a zero;
// both keep the sign. Raises no floating-point flag.
extended decimal_to_extended(std::string_view text);
