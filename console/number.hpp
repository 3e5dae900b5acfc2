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
// trailing point dropped ("1.90986", "100", "1e-05", "1.23457e+06").
std::string format_number(double v);
