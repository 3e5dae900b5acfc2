#include "num/scaled.hpp"

#include "num/extended.hpp"

namespace num {

// The product of two 53-bit significands has at most 106 bits: its top 64,
// with the lowest bit set when anything below them is, round to double
// exactly as the whole product would, the cut lying 11 bits further up.
double scaled(double v, double factor)
{
    const extended a = extended::from_double(v);
    const extended b = extended::from_double(factor);
    double r = 0;
    if (a.k == extended::kind::finite && b.k == extended::kind::finite) {
        const extended_detail::product p = extended_detail::exact_product(a, b);
        const bool negative = a.negative != b.negative;
        if (!extended_detail::narrow(negative, p.exp, p.kept | (p.rest != 0 ? 1 : 0), r)) {
            r = to_double(extended_detail::overflow(negative));
        }
    } else {
        r = to_double(a * b);
    }
    check_faults();
    return r;
}

} // namespace num
