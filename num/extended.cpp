#include "num/extended.hpp"

#include <limits>

namespace {

using extended_detail::narrow;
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

using extended_detail::bits_to_double;
using extended_detail::infinity_bits;

} // namespace

extended extended_detail::overflow(bool negative)
{
    record_fault(fault::overflow);
    return extended::infinity(negative);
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

bool extended_detail::special_to_double(const extended& x, double& v)
{
    switch (x.k) {
    case kind::zero: v = bits_to_double(x.negative ? std::uint64_t{1} << 63 : 0); return true;
    case kind::inf: return false;
    case kind::nan:
    case kind::finite: break;
    }
    v = std::numeric_limits<double>::quiet_NaN();
    return true;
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
