#include "num/scaled.hpp"

#include "num/extended.hpp"

namespace num {

namespace {

// The exact product, its exponent and significand bits, rounded once to
// double: the product of two 53-bit significands has at most 106 bits, so its
// top 64, with the lowest bit set when anything below them is, round to
// double exactly as the whole product would, the cut lying 11 bits further up.
inline double product_to_double(bool negative, std::int64_t exp, std::uint64_t a, std::uint64_t b)
{
    const extended_detail::product p = extended_detail::exact_product(exp, a, b);
    double r = 0;
    if (!extended_detail::narrow(negative, p.exp, p.kept | (p.rest != 0 ? 1 : 0), r)) {
        r = to_double(extended_detail::overflow(negative));
    }
    return r;
}

// The biased exponent of a double: 0 for zeros and subnormals, 0x7FF for
// infinities and NaN.
std::int64_t exponent_field(std::uint64_t bits)
{
    return static_cast<std::int64_t>((bits >> 52) & 0x7FF);
}

// Any other operands, through the general conversion.
double scaled_in_general(double v, double factor)
{
    const extended x = extended::from_double(v);
    const extended y = extended::from_double(factor);
    double r = 0;
    if (x.k == extended::kind::finite && y.k == extended::kind::finite) {
        r = product_to_double(x.negative != y.negative, std::int64_t{x.exp} + y.exp, x.sig, y.sig);
    } else {
        r = to_double(x * y);
    }
    check_faults();
    return r;
}

} // namespace

// Two normal doubles, the common case, go straight from their bits.
double scaled(double v, double factor)
{
    const std::uint64_t a = double_bits(v);
    const std::uint64_t b = double_bits(factor);
    const std::int64_t ea = exponent_field(a);
    const std::int64_t eb = exponent_field(b);
    if (ea == 0 || ea == 0x7FF || eb == 0 || eb == 0x7FF) {
        return scaled_in_general(v, factor);
    }
    constexpr std::uint64_t lead = std::uint64_t{1} << 63;
    const double r =
        product_to_double(((a ^ b) >> 63) != 0, ea + eb - 2046, lead | (a << 11), lead | (b << 11));
    check_faults();
    return r;
}

} // namespace num
