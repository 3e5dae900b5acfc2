// Decimal numbers as the console reads and writes them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Length of the number that begins `text`: an optional sign, digits with an
// optional point (at least one digit), and an optional exponent of "e" or "E",
// an optional sign and digits. The number ends before the first character that
// cannot continue it. 0 when no number begins there, and also when an "e" that
// continues the number lacks its digits ("1e", "1e+x").
std::size_t scan_number(std::string_view text);

// Converts text accepted by scan_number to the nearest double, in any locale.
// False, leaving v alone, when the value is beyond the double range; a value
// too small for a double gives 0 or a subnormal number.
bool convert_number(std::string_view accepted, double& v);

// Six significant digits in the general format: exponent form when the decimal
// exponent of the rounded value is below -4 or above 5, trailing zeros and a
// trailing point dropped ("1.90986", "100", "1e-05", "1.23457e+06"); zero,
// negative zero too, is "0".
std::string format_number(double v);

// The longest text format_number gives ("-2.22507e-308") fits in this.
inline constexpr std::size_t number_chars = 16;

// The same text written to `out`, which has room for number_chars characters;
// returns the end of what was written.
char* format_number(double v, char* out);
