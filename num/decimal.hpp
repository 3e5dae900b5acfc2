// Decimal entries: where a number ends and its value, in one pass over its
// text, the same on every processor and in any locale.
#pragma once

#include "num/extended.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace num {

// A number as the scan of its text found it.
struct decimal {
    // The length of the number that begins the text; 0 when none does.
    std::size_t length = 0;
    bool negative = false;
    // The first 19 significant digits (all, when there are fewer) as an
    // integer, 0 when every digit is 0, and the power of ten of its last digit.
    std::uint64_t head = 0;
    std::int64_t head_exp = 0;
    // A nonzero digit follows the head.
    bool tail = false;
    // The value is below 10^top and at least 10^(top - 1) (when head > 0).
    std::int64_t top = 0;
    // The digits before and after the point, and the written exponent,
    // clamped far beyond the range: what the conversion needs past the head.
    std::string_view int_part;
    std::string_view frac_part;
    std::int64_t exp10 = 0;
};

// An optional sign, digits with an optional point (at least one digit), and an
// optional exponent of "e" or "E", an optional sign and digits. The number ends
// before the first character that cannot continue it. No number (length 0)
// when none begins there, and also when an "e" that continues the number lacks
// its digits ("1e", "1e+x").
decimal scan_decimal(std::string_view text);

// The value rounded once to the extended format, to nearest, ties to even,
// however many digits it has. A value of 10^309 or more, beyond anything a
// double can take, gives an infinity, and one below 10^-325, which any
// rounding to double turns into zero, a zero; both keep the sign. Records no
// fault.
extended decimal_to_extended(const decimal& d);

// The value rounded to the extended format, then to double. False, leaving v
// alone, when it is beyond the double range; a value too small for a double
// gives 0 or a subnormal number. Records no fault.
bool decimal_to_double(const decimal& d, double& v);

} // namespace num
