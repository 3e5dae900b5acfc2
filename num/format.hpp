// Numbers as the program writes them.
#pragma once

#include <cstddef>

namespace num {

// The longest text format_number gives ("-2.22507e-308") fits in this.
inline constexpr std::size_t number_chars = 16;

// Six significant digits in the general format, rounded to nearest (to even
// on a tie) from the exact binary value: exponent form when the decimal
// exponent of the rounded value is below -4 or above 5, trailing zeros and a
// trailing point dropped ("1.90986", "100", "1e-05", "1.23457e+06"); zero,
// negative zero too, is "0". `v` is finite. Writes to `out`, which has room
// for number_chars characters (past the text it may leave any of them
// changed), and returns the end of the text.
char* format_number(double v, char* out);

} // namespace num
