#include "num/extended.hpp"

#include <limits>

namespace {

using extended_detail::finish;
using extended_detail::finish_rounded;
using kind = extended::kind;

extended nan_value()
{
    extended r;
    r.k = kind::nan;
    return r;
}

extended zero_value(bool negative)
{
    extended r;
    r.negative = negative;
    return r;
}

extended invalid()
{
    record_fault(fault::invalid);
    return nan_value();
}

extended divide_by_zero(bool negative)
{
    record_fault(fault::divide_by_zero);
    return extended::infinity(negative);
}

double bits_to_double(std::uint64_t bits)
{
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

constexpr std::uint64_t infinity_bits = 0x7FF0000000000000;

// sig * 2^(exp - 63), sig with its top bit set, rounded to double: the 53 bits
// below the leading one are kept (fewer for a subnormal result, whose last bit
// is 2^-1074). The bits of a normal double are its biased exponent minus one,
// shifted, plus the kept significand with its leading one, so a carry out of
// the significand moves the exponent by itself; a subnormal or the smallest
// normal is the kept value alone. False beyond the double range.
bool narrow(bool negative, std::int64_t exp, std::uint64_t sig, double& v)
{
    const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
    if (exp > 1023) {
        return false;
    }
    std::uint64_t bits = 0;
    if (exp >= -1022) {
        bits = round_nearest_even(sig >> 11, sig << 53) +
               (static_cast<std::uint64_t>(exp + 1022) << 52);
        if (bits >= infinity_bits) {
            return false;
        }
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

} // namespace

extended extended_detail::overflow(bool negative)
{
    record_fault(fault::overflow);
    return extended::infinity(negative);
}

// The value n * 2^e has the bit length p; the 64 bits from the top are kept
// and the rest decides.
extended extended::round(bool negative, const u128& n, std::int64_t e, bool sticky)
{
    const int p = bit_length(n);
    const std::int64_t exp = e + p - 1;
    if (p <= 64) {
        return finish(negative, exp, n.low << (64 - p));
    }
    const int shift = p - 64;
    const std::uint64_t kept = wide128::shr(n, shift).low;
    const u128 dropped = wide128::shl(n, 128 - shift);
    const std::uint64_t rest = dropped.high | ((dropped.low != 0 || sticky) ? 1 : 0);
    return finish_rounded(negative, exp, kept, rest);
}

extended extended_detail::special_sum(const extended& a, const extended& b)
{
    if (a.k == kind::nan || b.k == kind::nan) {
        return nan_value();
    }
    if (a.k == kind::inf || b.k == kind::inf) {
        if (a.k == kind::inf && b.k == kind::inf && a.negative != b.negative) {
            return invalid(); // inf - inf
        }
        return a.k == kind::inf ? a : b;
    }
    if (a.k == kind::zero && b.k == kind::zero) {
        return zero_value(a.negative && b.negative);
    }
    return a.k == kind::zero ? b : a;
}

extended extended_detail::special_product(const extended& a, const extended& b)
{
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
    return zero_value(negative);
}

extended extended_detail::special_quotient(const extended& a, const extended& b)
{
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
    return zero_value(negative);
}

bool to_double_in_range(const extended& x, double& v)
{
    const std::uint64_t sign = x.negative ? std::uint64_t{1} << 63 : 0;
    switch (x.k) {
    case kind::zero: v = bits_to_double(sign); return true;
    case kind::inf: return false;
    case kind::nan: v = std::numeric_limits<double>::quiet_NaN(); return true;
    case kind::finite: break;
    }
    return narrow(x.negative, x.exp, x.sig, v);
}

double to_double(const extended& x)
{
    double v = 0;
    if (to_double_in_range(x, v)) {
        return v;
    }
    if (x.k != kind::inf) {
        record_fault(fault::overflow);
    }
    return bits_to_double((x.negative ? std::uint64_t{1} << 63 : 0) | infinity_bits);
}

// The product of two 53-bit significands has at most 106 bits: its top 64,
// with the lowest bit set when anything below them is, round to double
// exactly as the whole product would, the cut lying 11 bits further up.
double scaled(double v, double factor)
{
    const extended a = extended::from_double(v);
    const extended b = extended::from_double(factor);
    double r = 0;
    if (a.k == kind::finite && b.k == kind::finite) {
        const u128 p = wide128::mul(a.sig, b.sig);
        std::int64_t exp = std::int64_t{a.exp} + b.exp;
        std::uint64_t sig = p.high;
        std::uint64_t dropped = p.low;
        if ((sig >> 63) == 0) {
            sig = (sig << 1) | (p.low >> 63);
            dropped <<= 1;
        } else {
            ++exp;
        }
        if (dropped != 0) {
            sig |= 1;
        }
        if (!narrow(a.negative != b.negative, exp, sig, r)) {
            r = to_double(extended_detail::overflow(a.negative != b.negative));
        }
    } else {
        r = to_double(a * b);
    }
    check_faults();
    return r;
}
