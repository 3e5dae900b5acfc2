#include "calc/extended.hpp"

#include <bit>
#include <cfloat>
#include <limits>

namespace {

using u128 = extended_wide;

constexpr std::int64_t max_exp = 16383;
constexpr std::int64_t min_exp = -16382;

extended nan_value()
{
    extended r;
    r.k = extended::kind::nan;
    return r;
}

// The flags come from real double operations, so that the fault checks see
// them exactly as they would after the same operation in hardware. volatile
// keeps the compiler from folding them away.
extended invalid()
{
    volatile double zero = 0.0;
    volatile double nan = zero / zero;
    static_cast<void>(nan);
    return nan_value();
}

extended divide_by_zero(bool negative)
{
    volatile double zero = 0.0;
    volatile double inf = 1.0 / zero;
    static_cast<void>(inf);
    return extended::infinity(negative);
}

void raise_overflow()
{
    volatile double big = DBL_MAX;
    volatile double inf = big * 2.0;
    static_cast<void>(inf);
}

extended zero_value(bool negative)
{
    extended r;
    r.negative = negative;
    return r;
}

int bit_length(u128 n)
{
    const auto high = static_cast<std::uint64_t>(n >> 64);
    if (high != 0) {
        return 128 - std::countl_zero(high);
    }
    return 64 - std::countl_zero(static_cast<std::uint64_t>(n));
}

// |a| < |b|, both finite and nonzero.
bool smaller(const extended& a, const extended& b)
{
    return a.exp != b.exp ? a.exp < b.exp : a.sig < b.sig;
}

extended finish(bool negative, std::int64_t exp, std::uint64_t sig)
{
    if (exp > max_exp) {
        raise_overflow();
        return extended::infinity(negative);
    }
    if (exp < min_exp) {
        // The x87 format goes on with subnormals here. Nothing computed from
        // doubles comes near: every intermediate of the element formulas is
        // made of at most seven doubles, so it lies within 2^-7600 to 2^7600,
        // and the number reader turns anything below 10^-325 into a zero.
        return zero_value(negative);
    }
    extended r;
    r.k = extended::kind::finite;
    r.negative = negative;
    r.exp = static_cast<std::int32_t>(exp);
    r.sig = sig;
    return r;
}

} // namespace

extended extended::infinity(bool negative)
{
    extended r;
    r.k = kind::inf;
    r.negative = negative;
    return r;
}

extended extended::from_integer(std::uint64_t n, bool negative)
{
    if (n == 0) {
        return zero_value(negative);
    }
    return round(negative, n, 0);
}

extended extended::from_double(double x)
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const bool negative = (bits >> 63) != 0;
    const auto field = static_cast<std::int64_t>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0x7FF) {
        return fraction == 0 ? infinity(negative) : nan_value();
    }
    if (field == 0) {
        // Zero or subnormal: fraction * 2^-1074, normalised by round().
        return fraction == 0 ? zero_value(negative) : round(negative, fraction, -1074);
    }
    extended r;
    r.k = kind::finite;
    r.negative = negative;
    r.exp = static_cast<std::int32_t>(field - 1023);
    r.sig = (fraction | (std::uint64_t{1} << 52)) << 11;
    return r;
}

// The value n * 2^e has the bit length p; the 64 bits from the top are kept
// and the rest decides: above half of the last kept bit rounds up, below half
// down, exactly half up only when that makes the kept bits even. A carry out of
// the top (all ones rounded up) moves the exponent by one.
extended extended::round(bool negative, u128 n, std::int64_t e, bool sticky)
{
    if (sticky) {
        n = (n << 1) | 1;
        e -= 1;
    }
    const int p = bit_length(n) - 1;
    std::int64_t exp = e + p;
    std::uint64_t sig = 0;
    if (p > 63) {
        const int shift = p - 63;
        auto kept = static_cast<std::uint64_t>(n >> shift);
        // The dropped bits, moved to the top: half is then the top bit alone.
        const u128 rest = n << (128 - shift);
        const u128 half = u128{1} << 127;
        if (rest > half || (rest == half && (kept & 1) != 0)) {
            ++kept;
            if (kept == 0) {
                kept = std::uint64_t{1} << 63;
                ++exp;
            }
        }
        sig = kept;
    } else {
        sig = static_cast<std::uint64_t>(n << (63 - p));
    }
    return finish(negative, exp, sig);
}

// Exact sum of the aligned significands, then one rounding. The larger
// operand is widened by 63 bits; the bits of the smaller one shifted out below
// them are folded into its lowest bit, which then only tells the rounding that
// the value is not on a boundary. An exact zero difference is +0.
extended operator+(const extended& a, const extended& b)
{
    using kind = extended::kind;
    if (a.k == kind::nan || b.k == kind::nan) {
        return nan_value();
    }
    if (a.k == kind::inf || b.k == kind::inf) {
        if (a.k == kind::inf && b.k == kind::inf && a.negative != b.negative) {
            return invalid(); // inf - inf
        }
        return a.k == kind::inf ? a : b;
    }
    if (a.k == kind::zero || b.k == kind::zero) {
        if (a.k == kind::zero && b.k == kind::zero) {
            return zero_value(a.negative && b.negative);
        }
        return a.k == kind::zero ? b : a;
    }
    const extended& big = smaller(a, b) ? b : a;
    const extended& small = smaller(a, b) ? a : b;
    const std::int64_t d = std::int64_t{big.exp} - small.exp;
    const u128 wide_big = u128{big.sig} << 63;
    const u128 wide_small = u128{small.sig} << 63;
    u128 aligned = 1; // so far apart that only the sticky bit is left
    if (d < 127) {
        const auto shift = static_cast<int>(d);
        aligned = wide_small >> shift;
        if (shift > 0 && (wide_small & ((u128{1} << shift) - 1)) != 0) {
            aligned |= 1;
        }
    }
    const u128 sum = a.negative == b.negative ? wide_big + aligned : wide_big - aligned;
    if (sum == 0) {
        return zero_value(false);
    }
    return extended::round(big.negative, sum, std::int64_t{big.exp} - 126);
}

extended operator-(const extended& a)
{
    extended r = a;
    r.negative = !r.negative;
    return r;
}

extended operator-(const extended& a, const extended& b)
{
    return a + -b;
}

// The 128-bit product of the significands is exact; one rounding.
extended operator*(const extended& a, const extended& b)
{
    using kind = extended::kind;
    const bool negative = a.negative != b.negative;
    if (a.k == kind::nan || b.k == kind::nan) {
        return nan_value();
    }
    if (a.k == kind::inf || b.k == kind::inf) {
        if (a.k == kind::zero || b.k == kind::zero) {
            return invalid(); // 0 * inf
        }
        return extended::infinity(negative);
    }
    if (a.k == kind::zero || b.k == kind::zero) {
        return zero_value(negative);
    }
    // The product is 2^126 or more: its top 64 bits are either the high half,
    // or, below 2^127, the high half and the top bit of the low half. The rest
    // decides as in extended::round, half being the top bit of a 64-bit word.
    const u128 product = u128{a.sig} * b.sig;
    auto kept = static_cast<std::uint64_t>(product >> 64);
    auto rest = static_cast<std::uint64_t>(product);
    std::int64_t exp = std::int64_t{a.exp} + std::int64_t{b.exp};
    if ((kept >> 63) == 0) {
        kept = (kept << 1) | (rest >> 63);
        rest <<= 1;
    } else {
        ++exp;
    }
    const std::uint64_t half = std::uint64_t{1} << 63;
    if (rest > half || (rest == half && (kept & 1) != 0)) {
        ++kept;
        if (kept == 0) {
            kept = half;
            ++exp;
        }
    }
    return finish(negative, exp, kept);
}

extended square(const extended& x)
{
    return x * x;
}

// A 66-bit quotient of the significands (at least 65 bits, so one below the
// last kept bit) by integer division, the remainder telling whether anything
// is left below it; one rounding.
extended operator/(const extended& a, const extended& b)
{
    using kind = extended::kind;
    const bool negative = a.negative != b.negative;
    if (a.k == kind::nan || b.k == kind::nan) {
        return nan_value();
    }
    if (a.k == kind::inf) {
        return b.k == kind::inf ? invalid() : extended::infinity(negative);
    }
    if (b.k == kind::inf) {
        return zero_value(negative);
    }
    if (b.k == kind::zero) {
        return a.k == kind::zero ? invalid() : divide_by_zero(negative);
    }
    if (a.k == kind::zero) {
        return zero_value(negative);
    }
    const u128 dividend = u128{a.sig} << 64;
    u128 q = dividend / b.sig;
    u128 rem = dividend % b.sig;
    // One more bit of the long division: rem < b.sig < 2^64, so 2 rem fits.
    rem <<= 1;
    q <<= 1;
    if (rem >= b.sig) {
        rem -= b.sig;
        q |= 1;
    }
    return extended::round(negative, q, std::int64_t{a.exp} - std::int64_t{b.exp} - 65, rem != 0);
}

// The 53 bits below the leading one are kept (fewer for a subnormal result,
// whose last bit is 2^-1074), rounded as in extended::round. The bits of a
// normal double are its biased exponent minus one, shifted, plus the kept
// significand with its leading one, so a carry out of the significand moves
// the exponent by itself; a subnormal or the smallest normal is the kept
// value alone.
double to_double(const extended& x)
{
    using kind = extended::kind;
    const std::uint64_t sign = x.negative ? std::uint64_t{1} << 63 : 0;
    switch (x.k) {
    case kind::zero: return std::bit_cast<double>(sign);
    case kind::inf: return std::bit_cast<double>(sign | 0x7FF0000000000000);
    case kind::nan: return std::numeric_limits<double>::quiet_NaN();
    case kind::finite: break;
    }
    if (x.exp > 1023) {
        raise_overflow();
        return std::bit_cast<double>(sign | 0x7FF0000000000000);
    }
    const std::int64_t shift = x.exp >= -1022 ? 11 : -1011 - std::int64_t{x.exp};
    if (shift > 65) {
        return std::bit_cast<double>(sign); // below half the smallest subnormal
    }
    const u128 n = x.sig;
    const auto s = static_cast<int>(shift);
    u128 kept = n >> s;
    const u128 rest = n & ((u128{1} << s) - 1);
    const u128 half = u128{1} << (s - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) {
        ++kept;
    }
    std::uint64_t bits = static_cast<std::uint64_t>(kept);
    if (x.exp >= -1022) {
        bits += static_cast<std::uint64_t>(x.exp + 1022) << 52;
        if (bits >= 0x7FF0000000000000) {
            raise_overflow();
            return std::bit_cast<double>(sign | 0x7FF0000000000000);
        }
    }
    return std::bit_cast<double>(sign | bits);
}
