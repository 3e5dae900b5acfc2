// What the tests of the extended format share: the fault record as the
// processor's flags, a finite value from its fields, and comparing and
// showing values field by field.
#pragma once

#include "num/extended.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <string>

// The tests name the arithmetic's types and functions without their namespace.
using namespace num;

// The processor's flags of the faults the record keeps.
inline constexpr int faults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The record as those flags, and cleared.
inline int take_recorded()
{
    const unsigned r = recorded_faults();
    clear_faults();
    return ((r & static_cast<unsigned>(fault::invalid)) != 0 ? FE_INVALID : 0) |
           ((r & static_cast<unsigned>(fault::divide_by_zero)) != 0 ? FE_DIVBYZERO : 0) |
           ((r & static_cast<unsigned>(fault::overflow)) != 0 ? FE_OVERFLOW : 0);
}

inline extended finite(bool negative, std::int32_t exp, std::uint64_t sig)
{
    extended x;
    x.k = extended::kind::finite;
    x.negative = negative;
    x.exp = exp;
    x.sig = sig;
    return x;
}

inline std::string show(const extended& x)
{
    static const char* const kinds[] = {"zero", "finite", "inf", "nan"};
    char text[80];
    std::snprintf(text, sizeof text, "%s%s 0x%016llx * 2^(%d - 63)", x.negative ? "-" : "+",
                  kinds[static_cast<int>(x.k)], static_cast<unsigned long long>(x.sig), x.exp);
    return text;
}

inline bool same(const extended& a, const extended& b)
{
    if (a.k != b.k) {
        return false;
    }
    if (a.k == extended::kind::nan) {
        return true;
    }
    return a.negative == b.negative &&
           (a.k != extended::kind::finite || (a.exp == b.exp && a.sig == b.sig));
}
