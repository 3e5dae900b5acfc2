// The one rounding of the arithmetic: to nearest, ties to even.
#pragma once

#include <cstdint>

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

// The dropped bits of a quotient, from its remainder rem below the divisor d:
// above half when rem > d - rem.
constexpr std::uint64_t remainder_rest(std::uint64_t rem, std::uint64_t d)
{
    if (rem == 0) {
        return 0;
    }
    const std::uint64_t other = d - rem;
    return rem > other ? half_unit | 1 : rem == other ? half_unit : 1;
}
