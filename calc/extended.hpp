// The extended format of the intermediates, in software: a sign, a binary
// exponent and a 64-bit significand, every operation rounded to nearest, ties
// to even, exactly as the x87 format rounds. The same bits on every processor.
//
// Faults behave as with the hardware format: an invalid operation, a division
// by zero and an overflow raise the floating-point exception flag of the same
// name, through a real double operation, and give NaN or an infinity.
// Underflow and rounding raise nothing.
#pragma once

#include <cstdint>

// The wide intermediate of products and quotients (GCC and Clang, 64-bit
// targets).
__extension__ typedef unsigned __int128 extended_wide;

struct extended {
    enum class kind : std::uint8_t { zero, finite, inf, nan };

    kind k = kind::zero;
    bool negative = false;
    // A finite value is sig * 2^(exp - 63), sig with its top bit set, and
    // exp within the normal range of the x87 format, -16382 to 16383.
    std::int32_t exp = 0;
    std::uint64_t sig = 0;

    // Exact: every double has a 53-bit significand.
    static extended from_double(double x);
    // Exact: the significand holds any 64-bit integer.
    static extended from_integer(std::uint64_t n, bool negative = false);
    static extended infinity(bool negative);

    // n * 2^e rounded once to the format (n above 0). With sticky set, the
    // value lies strictly between n * 2^e and (n + 1) * 2^e; n is then at
    // least 2^64, so that its dropped bits decide the rounding.
    static extended round(bool negative, extended_wide n, std::int64_t e, bool sticky = false);
};

extended operator+(const extended& a, const extended& b);
extended operator-(const extended& a, const extended& b);
extended operator*(const extended& a, const extended& b);
extended operator/(const extended& a, const extended& b);
extended operator-(const extended& a);

// x * x, the value pow(x, 2.0) gives: one rounding of the exact square.
extended square(const extended& x);

// Rounds to double, to nearest, ties to even, subnormals included; a value
// beyond the double range gives an infinity and raises the overflow flag.
double to_double(const extended& x);
