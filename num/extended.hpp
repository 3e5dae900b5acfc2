// The extended format of the intermediates, in software: a sign, a binary
// exponent and a 64-bit significand, every operation rounded to nearest, ties
// to even, exactly as the x87 format rounds. The same bits on every processor.
//
// Faults behave as with the hardware format: an invalid operation, a division
// by zero and an overflow give NaN or an infinity and are recorded in the
// fault record (num/fault.hpp). Underflow and rounding record nothing.
#pragma once

#include "num/bits.hpp"
#include "num/fault.hpp"
#include "num/round.hpp"
#include "num/u128.hpp"

#include <bit>
#include <cstdint>

namespace num {

struct extended {
    // finite is 0, so that one test tells two operands finite.
    enum class kind : std::uint8_t { finite, zero, inf, nan };

    kind k = kind::zero;
    bool negative = false;
    // A finite value is sig * 2^(exp - 63), sig with its top bit set, and
    // exp within the normal range of the x87 format, -16382 to 16383.
    std::int32_t exp = 0;
    std::uint64_t sig = 0;

    // Exact: every double has a 53-bit significand.
    static inline extended from_double(double x);
    // Exact: the significand holds any 64-bit integer.
    static constexpr extended from_integer(std::uint64_t n, bool negative = false);
    static constexpr extended infinity(bool negative);

    // n * 2^e rounded once to the format (n above 0). With sticky set, the
    // value lies strictly between n * 2^e and (n + 1) * 2^e; n is then at
    // least 2^64, so that its dropped bits decide the rounding.
    static inline extended round(bool negative, const u128& n, std::int64_t e, bool sticky = false);
};

inline extended operator+(const extended& a, const extended& b);
inline extended operator-(const extended& a, const extended& b);
inline extended operator*(const extended& a, const extended& b);
inline extended operator/(const extended& a, const extended& b);
inline extended operator-(const extended& a);

// x * x, the value pow(x, 2.0) gives: one rounding of the exact square.
inline extended square(const extended& x);

// Rounds to double, to nearest, ties to even, subnormals included; a value
// beyond the double range gives an infinity and records an overflow.
double to_double(const extended& x);

// The same rounding, recording nothing: false, leaving v alone, for a value
// beyond the double range, an infinity included.
inline bool to_double_in_range(const extended& x, double& v);

// Rounds to double where a value is stored, then checks the fault record.
inline double store(const extended& x);

// The operations take their common case, two finite operands, here, so that a
// caller's constants fold; zeros, infinities and NaN go to extended.cpp.
namespace extended_detail {

inline constexpr std::int64_t max_exp = 16383;
inline constexpr std::int64_t min_exp = -16382;

extended special_sum(const extended& a, const extended& b);
// big + small or big - small, |big| > |small|, their exponents 64 or more apart.
extended distant_sum(const extended& big, const extended& small, bool same_sign);
bool special_to_double(const extended& x, double& v);
extended special_product(const extended& a, const extended& b);
extended special_quotient(const extended& a, const extended& b);
extended overflow(bool negative);
// The x87 format goes on with subnormals below its normal range. Nothing
// computed from doubles comes near: every intermediate of the element formulas
// is made of at most seven doubles, so it lies within 2^-7600 to 2^7600, and
// the number reader turns anything below 10^-325 into a zero. A zero here.
extended underflow(bool negative);

constexpr bool both_finite(const extended& a, const extended& b)
{
    return (static_cast<unsigned>(a.k) | static_cast<unsigned>(b.k)) == 0;
}

constexpr extended make(bool negative, std::int64_t exp, std::uint64_t sig)
{
    return {extended::kind::finite, negative, static_cast<std::int32_t>(exp), sig};
}

inline extended finish(bool negative, std::int64_t exp, std::uint64_t sig)
{
    // One test for both ends, which are out of line, so that the common case
    // builds one value.
    if (static_cast<std::uint64_t>(exp - min_exp) > static_cast<std::uint64_t>(max_exp - min_exp))
        [[unlikely]] {
        return exp > max_exp ? overflow(negative) : underflow(negative);
    }
    return make(negative, exp, sig);
}

// kept (top bit set) and its dropped bits, rounded; a carry out of the top
// moves the exponent by one.
inline extended finish_rounded(bool negative, std::int64_t exp, std::uint64_t kept,
                               std::uint64_t rest)
{
    std::uint64_t sig = round_nearest_even(kept, rest);
    if (sig == 0) {
        sig = half_unit;
        ++exp;
    }
    return finish(negative, exp, sig);
}

// a / b for finite a and b, divide(n, rem) giving the quotient of n by b.sig
// and its remainder, n.high < b.sig.
template <class Divide>
inline extended finite_quotient(const extended& a, const extended& b, Divide divide)
{
    std::int64_t exp = std::int64_t{a.exp} - b.exp;
    u128 n{a.sig, 0};
    if (a.sig >= b.sig) {
        n = {a.sig >> 1, a.sig << 63};
    } else {
        --exp;
    }
    std::uint64_t rem = 0;
    const std::uint64_t q = divide(n, rem);
    return finish_rounded(a.negative != b.negative, exp, q, remainder_rest(rem, b.sig));
}

// The exact product of two finite values: the 128-bit product of the
// significands is 2^126 or more, so its top 64 bits are either the high half,
// or, below 2^127, the high half and the top bit of the low half; `rest` is
// what lies below them, aligned at the top (round.hpp), without a sticky bit.
struct product {
    std::int64_t exp;
    std::uint64_t kept;
    std::uint64_t rest;
};

// The product of the significands a and b (top bits set), the sum of their
// exponents being exp.
inline product exact_product(std::int64_t exp, std::uint64_t a, std::uint64_t b)
{
    const u128 p = arith128::mul(a, b);
    product r{exp, p.high, p.low};
    if ((r.kept >> 63) == 0) {
        r.kept = (r.kept << 1) | (r.rest >> 63);
        r.rest <<= 1;
    } else {
        ++r.exp;
    }
    return r;
}

inline constexpr std::uint64_t infinity_bits = 0x7FF0000000000000;

// sig * 2^(exp - 63), sig with its top bit set, rounded to double: the 53 bits
// below the leading one are kept (fewer for a subnormal result, whose last bit
// is 2^-1074). The bits of a normal double are its biased exponent minus one,
// shifted, plus the kept significand with its leading one, so a carry out of
// the significand moves the exponent by itself; a subnormal or the smallest
// normal is the kept value alone. False beyond the double range.
inline bool narrow(bool negative, std::int64_t exp, std::uint64_t sig, double& v)
{
    const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
    std::uint64_t bits = 0;
    if (static_cast<std::uint64_t>(exp + 1022) <= 1023 + 1022) { // a normal exponent
        bits = round_nearest_even(sig >> 11, sig << 53) +
               (static_cast<std::uint64_t>(exp + 1022) << 52);
        if (bits >= infinity_bits) {
            return false;
        }
    } else if (exp > 1023) {
        return false;
    } else {
        const std::int64_t shift = -1011 - exp; // 12 and more
        if (shift < 64) {
            const auto s = static_cast<int>(shift);
            bits = round_nearest_even(sig >> s, sig << (64 - s));
        } else if (shift == 64) {
            bits = round_nearest_even(0, sig);
        }
        // Further down the value is below half the smallest subnormal.
    }
    v = bits_to_double(sign | bits);
    return true;
}

} // namespace extended_detail

// The value n * 2^e has the bit length p; the 64 bits from the top are kept
// and the rest decides.
inline extended extended::round(bool negative, const u128& n, std::int64_t e, bool sticky)
{
    const int p = bit_length(n);
    const std::int64_t exp = e + p - 1;
    if (p <= 64) {
        return extended_detail::finish(negative, exp, n.low << (64 - p));
    }
    const int shift = p - 64;
    const std::uint64_t kept = arith128::shr(n, shift).low;
    const u128 dropped = arith128::shl(n, 128 - shift);
    const std::uint64_t rest = dropped.high | ((dropped.low != 0 || sticky) ? 1 : 0);
    return extended_detail::finish_rounded(negative, exp, kept, rest);
}

inline bool to_double_in_range(const extended& x, double& v)
{
    if (x.k != extended::kind::finite) {
        return extended_detail::special_to_double(x, v);
    }
    return extended_detail::narrow(x.negative, x.exp, x.sig, v);
}

constexpr extended extended::infinity(bool negative)
{
    extended r;
    r.k = kind::inf;
    r.negative = negative;
    return r;
}

constexpr extended extended::from_integer(std::uint64_t n, bool negative)
{
    if (n == 0) {
        extended z;
        z.negative = negative;
        return z;
    }
    const int lead = std::countl_zero(n);
    return extended_detail::make(negative, 63 - lead, n << lead);
}

inline extended extended::from_double(double x)
{
    const std::uint64_t bits = double_bits(x);
    const bool negative = (bits >> 63) != 0;
    const auto field = static_cast<std::int64_t>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (static_cast<std::uint64_t>(field - 1) < 0x7FE) { // neither 0 nor 0x7FF
        return extended_detail::make(negative, field - 1023,
                                     (fraction | (std::uint64_t{1} << 52)) << 11);
    }
    if (field == 0x7FF) {
        extended r;
        r.k = fraction == 0 ? kind::inf : kind::nan;
        r.negative = fraction == 0 && negative;
        return r;
    }
    if (fraction == 0) {
        extended z;
        z.negative = negative;
        return z;
    }
    // A subnormal, fraction * 2^-1074.
    const int lead = std::countl_zero(fraction);
    return extended_detail::make(negative, -1074 + 63 - lead, fraction << lead);
}

// The smaller operand, shifted to the larger one's scale, is held in two words
// when they are less than 64 places apart, so that the sum or difference is
// exact in 128 bits before its one rounding; further apart, distant_sum takes
// it. An exact zero difference is +0.
inline extended operator+(const extended& a, const extended& b)
{
    if (!extended_detail::both_finite(a, b)) {
        return extended_detail::special_sum(a, b);
    }
    const bool a_smaller = a.exp != b.exp ? a.exp < b.exp : a.sig < b.sig;
    const extended& big = a_smaller ? b : a;
    const extended& small = a_smaller ? a : b;
    const std::int64_t d = std::int64_t{big.exp} - small.exp;
    if (d >= 64) {
        return extended_detail::distant_sum(big, small, a.negative == b.negative);
    }
    const auto s = static_cast<int>(d);
    const std::uint64_t high = small.sig >> s;
    const std::uint64_t low = s == 0 ? 0 : small.sig << (64 - s);
    std::int64_t exp = big.exp;
    std::uint64_t kept = 0;
    std::uint64_t rest = 0;
    if (a.negative == b.negative) {
        kept = big.sig + high;
        rest = low;
        if (kept < high) { // a carry out of the top: one place down, still exact
            rest = (rest >> 1) | (kept << 63); // the lowest bit of `low` is 0
            kept = (kept >> 1) | half_unit;
            ++exp;
        }
    } else {
        kept = big.sig - high - (low != 0 ? 1 : 0);
        rest = 0 - low;
        if (kept == 0) {
            if (rest == 0) {
                return extended{};
            }
            kept = rest;
            rest = 0;
            exp -= 64;
        }
        const int lead = std::countl_zero(kept);
        if (lead != 0) {
            kept = (kept << lead) | (rest >> (64 - lead));
            rest <<= lead;
            exp -= lead;
        }
    }
    return extended_detail::finish_rounded(big.negative, exp, kept, rest);
}

inline extended operator-(const extended& a)
{
    extended r = a;
    r.negative = !r.negative;
    return r;
}

inline extended operator-(const extended& a, const extended& b)
{
    return a + -b;
}

// The exact product, rounded once.
inline extended operator*(const extended& a, const extended& b)
{
    if (!extended_detail::both_finite(a, b)) {
        return extended_detail::special_product(a, b);
    }
    const extended_detail::product p =
        extended_detail::exact_product(std::int64_t{a.exp} + b.exp, a.sig, b.sig);
    return extended_detail::finish_rounded(a.negative != b.negative, p.exp, p.kept, p.rest);
}

inline extended square(const extended& x)
{
    return x * x;
}

// A 64-bit quotient of the significands, the dividend shifted so that the
// quotient has its top bit set; the remainder tells the rounding how far the
// dropped part is from half.
inline extended operator/(const extended& a, const extended& b)
{
    if (!extended_detail::both_finite(a, b)) {
        return extended_detail::special_quotient(a, b);
    }
    return extended_detail::finite_quotient(
        a, b, [&](const u128& n, std::uint64_t& rem) { return arith128::div(n, b.sig, rem); });
}

inline double store(const extended& x)
{
    double v = 0;
    if (!to_double_in_range(x, v)) {
        v = to_double(x);
    }
    check_faults();
    return v;
}

} // namespace num
