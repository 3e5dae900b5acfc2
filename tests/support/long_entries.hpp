// Entries far longer than any double needs, which a reader taking them as
// they stream keeps only in part: on and beside halfway points, however far
// down the digit that decides them lies, and beyond the range.
#pragma once

#include "text.hpp"

#include <string>
#include <vector>

struct LongEntry {
    std::string what;
    std::string text;
    bool stored;  // a number within the double range, the whole text
    double value; // when stored
};

inline std::vector<LongEntry> long_entries()
{
    // 1 + 2^-53 + 2^-64, exactly: halfway between two values of the 64-bit
    // significand, which rounds to 1 + 2^-53 and then to 1; anything above
    // it rounds to 1 + 2^-53 + 2^-63 and then to 1 + 2^-52.
    const std::string halfway =
        "1.0000000000000001110765125711399292640635394491255283355712890625";
    // 2^-1075 + 2^-1139: halfway in the 64-bit significand, to 2^-1075 and then 0.
    const std::string tiny = times_five("18446744073709551617", 1139) + std::string(40, '0');
    const std::string many(3000, '7');
    return {
        {"on a halfway point", halfway + std::string(2000, '0'), true, 1.0},
        {"above it by a digit far down", halfway + std::string(2000, '0') + "1", true,
         1.0000000000000002},
        {"the same digits all in the integer part",
         "1" + halfway.substr(2) + std::string(2000, '0') + "1e-2065", true, 1.0000000000000002},
        {"long, just above 2^-1075", tiny + "e-1179", true, 0.0},
        {"long, just above 2^-1075, and one more digit", tiny + "1e-1180", true,
         4.9406564584124654e-324},
        {"a one and 3,000 zeros made up by the exponent", "1" + std::string(3000, '0') + "e-3000",
         true, 1.0},
        {"3,000 zeros after the point", "-0." + std::string(3000, '0') + "25e3001", true, -2.5},
        {"3,000 sevens", "0." + many + "e1", true, 7.7777777777777777},
        {"3,000 sevens and a point in the middle",
         many.substr(0, 1500) + "." + many.substr(1500) + "e-1499", true, 7.7777777777777777},
        {"3,000 sevens, beyond the range", many + "e-2690", false, 0},
        {"3,000 sevens, far below it", many + "e-3400", true, 0.0},
        {"a written exponent with 3,000 zeros before its digits",
         "2e" + std::string(3000, '0') + "3", true, 2000.0},
        {"a huge exponent made up by the digits",
         "0." + std::string(3000, '0') + "1e99999999999999999999", false, 0},
        {"a huge negative exponent, digits after it",
         "1" + std::string(3000, '0') + "e-99999999999999999999", true, 0.0},
        {"zero with a huge exponent", "0." + std::string(3000, '0') + "e99999999999999999999", true,
         0.0},
        {"3,000 digits and an e without its digits", many + "e+", false, 0},
    };
}
