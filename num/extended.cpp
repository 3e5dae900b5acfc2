/*
 * Takes what the header's inline operators leave over: operands that are zero, infinite or NaN,
 * exponents out of range, and sums of finite values far apart. The special cases test for NaN
 * first, then infinities, then zeros, and the later tests rely on the earlier ones. A fault is
 * recorded where operands create a NaN or an infinity, not where one is merely passed on.
 */
#include "num/extended.hpp"

#include <limits>

namespace num {

namespace {

using kind = extended::kind;

// Records nothing, so a NaN operand passes through quietly; invalid() adds the fault.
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

using extended_detail::infinity_bits;

} // namespace

extended extended_detail::overflow(bool negative)
{
    record_fault(fault::overflow);
    return extended::infinity(negative);
}

extended extended_detail::underflow(bool negative)
{
    return zero_value(negative);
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
        // Only -0 + -0 gives -0; mixed signs give +0.
        return zero_value(a.negative && b.negative);
    }
    return a.k == kind::zero ? b : a;
}

// The larger operand is widened by 63 bits; the bits of the smaller one shifted
// out below them are folded into its lowest bit, which then only tells the
// rounding that the value is not on a boundary.
extended extended_detail::distant_sum(const extended& big, const extended& small, bool same_sign)
{
    const std::int64_t d = std::int64_t{big.exp} - small.exp;
    // The top bit lands on bit 126, leaving bit 127 free for the carry of the addition; hence the
    // exponent less 126 below.
    const u128 wide_big{big.sig >> 1, big.sig << 63};
    u128 aligned{0, 1}; // so far apart that only the sticky bit is left
    if (d < 127) {
        const u128 wide_small{small.sig >> 1, small.sig << 63};
        const auto shift = static_cast<int>(d);
        aligned = arith128::shr(wide_small, shift);
        // Shifting back shows whether bits were lost. At d = 64 the small significand's lowest bit
        // falls just below the word, so an odd one sets the sticky bit.
        if (!(arith128::shl(aligned, shift) == wide_small)) {
            aligned.low |= 1;
        }
    }
    const u128 sum =
        same_sign ? arith128::add(wide_big, aligned) : arith128::sub(wide_big, aligned);
    return extended::round(big.negative, sum, std::int64_t{big.exp} - 126);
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
    // Tested before the zero divisor, so inf / 0 is an infinity without a fault.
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
    // v stays untouched; to_double builds the infinity itself.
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
    // Only a finite value too large, such as 2^1024, is a new overflow; an infinity converts
    // without a record.
    if (x.k != kind::inf) {
        record_fault(fault::overflow);
    }
    return bits_to_double((x.negative ? std::uint64_t{1} << 63 : 0) | infinity_bits);
}

} // namespace num
