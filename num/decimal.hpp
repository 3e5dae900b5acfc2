// Decimal entries: where a number ends and its value, in one pass over its
// text, the same on every processor and in any locale.
#pragma once

#include "num/extended.hpp"

#include <array>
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
    // What the conversion needs past the head: digits before and after a
    // point, and the power of ten that the integer part's last digit is
    // multiplied by. From the whole text: its own digits and its written
    // exponent, clamped far beyond the range. From a text fed in pieces: the
    // leading digits that can decide the value, in the integer part.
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

namespace decimal_detail {

// Where a scan is in the grammar and what it has found so far.
struct scan_state {
    // The part of the number that the next byte belongs to or may begin.
    enum class phase : unsigned char {
        start,    // a sign or the first digit or point
        sign,     // after the sign: the first digit or point
        integer,  // the integer part's digits, then a point or an "e"
        point,    // after a point with no digit before it: a digit
        fraction, // the fraction's digits, then an "e"
        exp_mark, // after the "e": the exponent's sign or first digit
        exp_sign, // after the exponent's sign: its first digit
        exponent, // the exponent's digits
        ended     // a byte has ended the number
    };
    phase at = phase::start;
    bool accepted = false; // when ended: the text so far was a number
    bool negative = false;
    bool exp_negative = false;
    bool tail = false;
    bool sign = false;  // a sign came first
    bool point = false; // a point came after the integer part
    std::uint64_t head = 0;
    std::size_t length = 0;
    std::int64_t head_last = 0; // the index of the head's last digit
    std::int64_t int_digits = 0;
    std::int64_t frac_digits = 0;
    std::int64_t exp = 0;
};

// The significant digits a scan fed in pieces keeps, from the first that is
// not zero (the digit of index `first` among all), and a one after them when
// a digit after them is not zero. A value of 10^309 or more is an infinity
// whatever its digits, and below 10^-1170 a digit only counts as a sticky bit
// (decimal.cpp): from a first digit at 10^308 at most, 1,480 digits reach
// that far down.
struct kept_digits {
    static constexpr std::size_t room = 1500;
    std::int64_t first = -1;
    std::size_t size = 0;
    bool sticky = false;
    std::array<char, room + 1> digits;
};

} // namespace decimal_detail

// The same scan of a text given in pieces, as it arrives: fed every piece in
// turn, finish() gives what scan_decimal gives on the whole text, the same
// length and fields and the same value, however the text was cut. Memory is
// bounded whatever the number's length: beyond the leading digits that can
// decide the value, only whether one of the others is not zero is kept.
class decimal_scanner {
  public:
    // Takes the bytes of `piece` that continue the number and returns how
    // many: all of them while it can go on, fewer when the byte at that
    // place ends it (it is not part of the number), 0 once it has ended.
    std::size_t feed(std::string_view piece);
    // A byte has ended the number; what follows changes nothing.
    bool ended() const { return state_.at == decimal_detail::scan_state::phase::ended; }
    // The number of the text fed so far, as if it ended there. Its digits
    // are the scanner's: it is valid while the scanner is and is not fed.
    decimal finish() const;

  private:
    decimal_detail::scan_state state_;
    decimal_detail::kept_digits kept_;
};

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
