// Unsigned 128-bit arithmetic for the wide products and quotients of the
// extended format, the number reader and the number formatter.
//
// Two implementations of the same functions: one on the compiler's 128-bit
// integer, where it has one, and one on 64-bit words alone, built from 32-bit
// halves where it must. ZW_PORTABLE_WIDE forces the second. Both always
// compile where the first can, so that a test can compare them bit for bit.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace num {

struct u128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    friend constexpr bool operator==(const u128&, const u128&) = default;
};

constexpr bool operator<(const u128& a, const u128& b)
{
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

// The number of bits up to the leading one; 0 for 0.
constexpr int bit_length(const u128& n)
{
    return n.high != 0 ? 128 - std::countl_zero(n.high) : 64 - std::countl_zero(n.low);
}

namespace arith128_portable {

constexpr u128 mul(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t mask = 0xFFFFFFFF;
    const std::uint64_t a0 = a & mask;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & mask;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    // The middle column with one whole cross product: at most
    // 2 (2^32 - 1) + (2^32 - 1)^2 = 2^64 - 1, no overflow. It gives the
    // carry into the high word; the low word is the product modulo 2^64.
    const std::uint64_t mid = (p00 >> 32) + (p10 & mask) + p01;
    return {p11 + (p10 >> 32) + (mid >> 32), a * b};
}

// (n32 2^64 + n10) / d and its remainder, for d with its top bit set and
// n32 < d, so that the quotient fits 64 bits: the long division of Knuth's
// algorithm D in base 2^32, two quotient digits, each estimated from the
// leading digits of the divisor and corrected at most twice (Hacker's
// Delight, divlu).
constexpr std::uint64_t div_normalised(std::uint64_t n32, std::uint64_t n10, std::uint64_t d,
                                       std::uint64_t& rem)
{
    constexpr std::uint64_t base = std::uint64_t{1} << 32;
    constexpr std::uint64_t mask = base - 1;
    const std::uint64_t d1 = d >> 32;
    const std::uint64_t d0 = d & mask;
    const std::uint64_t n1 = n10 >> 32;
    const std::uint64_t n0 = n10 & mask;

    std::uint64_t q1 = n32 / d1;
    std::uint64_t r = n32 - q1 * d1;
    while (q1 >= base || q1 * d0 > ((r << 32) | n1)) {
        --q1;
        r += d1;
        if (r >= base) {
            break;
        }
    }
    const std::uint64_t n21 = (n32 << 32) + n1 - q1 * d; // modulo 2^64, below d
    std::uint64_t q0 = n21 / d1;
    r = n21 - q0 * d1;
    while (q0 >= base || q0 * d0 > ((r << 32) | n0)) {
        --q0;
        r += d1;
        if (r >= base) {
            break;
        }
    }
    rem = (n21 << 32) + n0 - q0 * d;
    return (q1 << 32) + q0;
}

// n / d and n % d for n.high < d. The extended format's significands come
// normalised; any other divisor is shifted into place first.
constexpr std::uint64_t div(const u128& n, std::uint64_t d, std::uint64_t& rem)
{
    const int s = std::countl_zero(d);
    if (s == 0) {
        return div_normalised(n.high, n.low, d, rem);
    }
    const std::uint64_t q =
        div_normalised((n.high << s) | (n.low >> (64 - s)), n.low << s, d << s, rem);
    rem >>= s;
    return q;
}

// n << s and n >> s, 0 <= s < 128.
constexpr u128 shl(const u128& n, int s)
{
    if (s >= 64) {
        return {n.low << (s - 64), 0};
    }
    if (s == 0) {
        return n;
    }
    return {(n.high << s) | (n.low >> (64 - s)), n.low << s};
}

constexpr u128 shr(const u128& n, int s)
{
    if (s >= 64) {
        return {0, n.high >> (s - 64)};
    }
    if (s == 0) {
        return n;
    }
    return {n.high >> s, (n.low >> s) | (n.high << (64 - s))};
}

// Modulo 2^128.
constexpr u128 add(const u128& a, const u128& b)
{
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

constexpr u128 sub(const u128& a, const u128& b)
{
    return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

} // namespace arith128_portable

#if defined(__SIZEOF_INT128__)
#define ZW_HAVE_NATIVE_128 1

namespace arith128_native {

__extension__ typedef unsigned __int128 native;

constexpr native to_native(const u128& n)
{
    return (native{n.high} << 64) | n.low;
}

constexpr u128 from_native(native n)
{
    return {static_cast<std::uint64_t>(n >> 64), static_cast<std::uint64_t>(n)};
}

constexpr u128 mul(std::uint64_t a, std::uint64_t b)
{
    return from_native(native{a} * b);
}

// The compiler divides 128 bits by 128 in a library call; on x86-64 the
// processor's own 128-by-64 division takes the case at hand, its quotient
// fitting 64 bits.
constexpr std::uint64_t div(const u128& n, std::uint64_t d, std::uint64_t& rem)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (!std::is_constant_evaluated()) {
        std::uint64_t q = 0;
        std::uint64_t r = 0;
        __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(n.low), "d"(n.high), "rm"(d) : "cc");
        rem = r;
        return q;
    }
#endif
    const auto q = static_cast<std::uint64_t>(to_native(n) / d);
    rem = n.low - q * d;
    return q;
}

constexpr u128 shl(const u128& n, int s)
{
    return from_native(to_native(n) << s);
}

constexpr u128 shr(const u128& n, int s)
{
    return from_native(to_native(n) >> s);
}

constexpr u128 add(const u128& a, const u128& b)
{
    return from_native(to_native(a) + to_native(b));
}

constexpr u128 sub(const u128& a, const u128& b)
{
    return from_native(to_native(a) - to_native(b));
}

} // namespace arith128_native
#endif

#if defined(ZW_HAVE_NATIVE_128) && !defined(ZW_PORTABLE_WIDE)
namespace arith128 = arith128_native;
#else
namespace arith128 = arith128_portable;
#endif

// Whether arith128::div is one instruction of the processor, which a division
// by a reciprocal known in advance does not beat.
#if defined(ZW_HAVE_NATIVE_128) && !defined(ZW_PORTABLE_WIDE) && defined(__x86_64__) &&            \
    (defined(__GNUC__) || defined(__clang__))
inline constexpr bool u128_division_in_hardware = true;
#else
inline constexpr bool u128_division_in_hardware = false;
#endif

// The reciprocal of d, 2^63 or more, for div_by_reciprocal:
// floor((2^128 - 1) / d) - 2^64, which is (2^128 - 1 - 2^64 d) / d.
constexpr std::uint64_t reciprocal(std::uint64_t d)
{
    std::uint64_t rem = 0;
    return arith128_portable::div(u128{~d, ~std::uint64_t{0}}, d, rem);
}

// n / d and n % d for d of 2^63 or more and n.high < d, from the reciprocal v
// of d, for a divisor known in advance: an estimate from one product, then at
// most two corrections to the exact quotient (Moller and Granlund, "Improved
// division by invariant integers", 2011, algorithm 4).
constexpr std::uint64_t div_by_reciprocal(const u128& n, std::uint64_t d, std::uint64_t v,
                                          std::uint64_t& rem)
{
    const u128 estimate = arith128::add(arith128::mul(v, n.high), n);
    std::uint64_t q = estimate.high + 1;
    std::uint64_t r = n.low - q * d;
    if (r > estimate.low) {
        --q;
        r += d;
    }
    if (r >= d) {
        ++q;
        r -= d;
    }
    rem = r;
    return q;
}

} // namespace num
