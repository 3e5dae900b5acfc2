// The bits of a double and the double of given bits. __builtin_bit_cast, as
// not every standard library in use has std::bit_cast.
#pragma once

#include <cstdint>

namespace num {

static_assert(sizeof(double) == sizeof(std::uint64_t), "a double is 64 bits");

constexpr std::uint64_t double_bits(double x)
{
    return __builtin_bit_cast(std::uint64_t, x);
}

constexpr double bits_to_double(std::uint64_t bits)
{
    return __builtin_bit_cast(double, bits);
}

} // namespace num
