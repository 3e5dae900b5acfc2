// Unsigned integers of any size, for the rare numbers that the reader and the
// formatter cannot take in 128 bits: 32 bits a limb, least significant first,
// no leading zero limb.
#pragma once

#include "num/u128.hpp"

#include <cstdint>
#include <vector>

namespace num {

using big = std::vector<std::uint32_t>;

// v = v * m + add.
void mul_add(big& v, std::uint32_t m, std::uint32_t add);
void mul_pow5(big& v, std::int64_t n);
// The number of bits up to the leading one; 0 for 0.
std::int64_t big_bit_length(const big& v);
void shift_left(big& v, std::int64_t bits);
// v >> bits; true when a bit shifted out was set.
bool shift_right(big& v, std::int64_t bits);
int compare(const big& a, const big& b);
// a -= b, for a >= b.
void subtract(big& a, const big& b);
// A value of at most 128 bits.
u128 to_u128(const big& v);

// n / d by restoring division, one quotient bit a step, for a quotient of at
// most bits + 1 bits (n below d * 2^(bits + 1), bits below 128): returns the
// quotient and leaves the remainder in n.
u128 divide(big& n, big d, int bits);

// The dropped bits of a quotient (round.hpp's `rest`) from its remainder rem
// below the divisor d.
std::uint64_t remainder_rest(const big& rem, const big& d);

} // namespace num
