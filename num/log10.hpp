// The decimal exponent of a power of two, without floating point.
#pragma once

namespace num {

inline constexpr int floor_log10_pow2_limit = 1650;

// floor(log10(2^e)) for -1650 <= e <= 1650, every binary exponent of a double
// included: e * log10(2) with log10(2) as 78913 / 2^18, less than 10^-6 below
// it. Within the range no e * log10(2) lies that close above an integer (the
// number tests check every e); just beyond it, at 1651, one does.
constexpr int floor_log10_pow2(int e)
{
    return (e * 78913) >> 18;
}

} // namespace num
