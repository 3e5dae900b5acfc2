// The one rounding of the arithmetic: to nearest, ties to even.
#pragma once

#include <cstdint>

namespace num {

// The bits dropped below a result, aligned at the top of a word: its top bit
// is worth half a unit of the result's last bit, and any nonzero bit dropped
// further down is or-ed into its lowest bit, where it only tells "not exact".
inline constexpr std::uint64_t half_unit = std::uint64_t{1} << 63;

// kept, the bits of the result, plus one when the dropped bits `rest` are
// above half a unit, or exactly half and kept is odd. The sum wraps to 0 when
// kept is all ones; the caller moves its exponent then.
constexpr std::uint64_t round_nearest_even(std::uint64_t kept, std::uint64_t rest)
{
    return kept + ((rest > half_unit || (rest == half_unit && (kept & 1) != 0)) ? 1 : 0);
}

// The dropped bits of a quotient from its remainder rem below the divisor d,
// given as whether rem is 0 and how rem compares with d - rem (the sign of
// rem - (d - rem)): above half when rem is the larger.
constexpr std::uint64_t quotient_rest(bool exact, int against_other)
{
    if (exact) {
        return 0;
    }
    return against_other > 0 ? half_unit | 1 : against_other == 0 ? half_unit : 1;
}

constexpr std::uint64_t remainder_rest(std::uint64_t rem, std::uint64_t d)
{
    const std::uint64_t other = d - rem;
    return quotient_rest(rem == 0, rem > other ? 1 : rem == other ? 0 : -1);
}

} // namespace num
