#include "num/format.hpp"
#include "num/log10.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace num;

namespace {

std::string shown(double v)
{
    char out[number_chars];
    return std::string(out, format_number(v, out));
}

TEST(FormatNumber, SixSignificantDigitsInGeneralFormat)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.909859, "1.90986"},
        {100, "100"},
        {0.000123, "0.000123"},
        {0.00001, "1e-05"},
        {1234567, "1.23457e+06"},
        {999999.5, "1e+06"},
        {999999.4, "999999"},
        {123456, "123456"},
        {0.0001, "0.0001"},
        {0.00009999995, "0.0001"},
        {0.00009999994, "9.99999e-05"},
        {26.52582385, "26.5258"},
        {0.6366197724, "0.63662"},
        {1.5, "1.5"},
        {2.4e305, "2.4e+305"},
        {1e-300, "1e-300"},
        {4.9406564584124654e-324, "4.94066e-324"},
        {0.0, "0"},
        {-0.0, "0"},
        {-2.5, "-2.5"},
        {1e100, "1e+100"},
        {-1234567, "-1.23457e+06"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(c.value), c.text) << c.value;
    }
}

// Where the general format changes its form or its number of digits: the
// switch to the exponent form below 1e-4 and from 1e6, values whose rounding
// carries into a new power of ten (and so, at those edges, into the other
// form), exact halves (to even), negative values, subnormal numbers and the
// ends of the double range, and values just above a power of ten, whose
// digits first come out one place too long.
TEST(FormatNumber, BoundariesOfTheFormat)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1e-05, "1e-05"},
        {9.99999e-05, "9.99999e-05"},
        {9.999995e-05, "0.0001"},
        {9.9999949999e-05, "9.99999e-05"},
        {0.000123456789, "0.000123457"},
        {99999.95, "99999.9"}, // the double lies below the half
        {99999.951, "100000"},
        {100000, "100000"},
        {123456.4, "123456"},
        {999999, "999999"},
        {999999.49, "999999"},
        {1e6, "1e+06"},
        {0.99999951, "1"},
        {10.000005877, "10"},
        {1.0000006, "1"},
        {1.0000009e5, "100000"},
        {1.0000007e-3, "0.001"},
        {1.0000005000001e-9, "1e-09"},
        {1.0000008e300, "1e+300"},
        {0.9999994, "0.999999"},
        {1234565, "1.23456e+06"}, // exact halves go to the even digit
        {1234575, "1.23458e+06"},
        {9999985, "9.99998e+06"},
        {9999995, "1e+07"},
        {-1e-05, "-1e-05"},
        {-0.0001, "-0.0001"},
        {-9.999995e-05, "-0.0001"},
        {-999999.5, "-1e+06"},
        {DBL_MIN, "2.22507e-308"},
        {2.2250738585072009e-308, "2.22507e-308"}, // the largest subnormal
        {1e-310, "1e-310"},
        {1e-320, "9.99989e-321"},
        {-4.9406564584124654e-324, "-4.94066e-324"},
        {9.999995e307, "1e+308"},
        {DBL_MAX, "1.79769e+308"},
        {-DBL_MAX, "-1.79769e+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(c.value), c.text) << c.value;
    }
}

// The text is that of "%.6g" for every finite double but zero: random bit
// patterns (every exponent and both signs, subnormals included), at every
// power of ten the values just around it and around the point where six
// digits round up to it, and decimals of seven and more digits at and around
// the midpoints between six-digit values.
TEST(FormatNumber, SameTextAsPrintfG6)
{
    std::vector<double> values;
    std::mt19937_64 random(20261223);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = random();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) {
            values.push_back(v);
        }
    }
    for (int e = -324; e <= 308; ++e) {
        for (const char* mantissa : {"1", "9.999995", "9.999985", "1.000005", "1.0000008"}) {
            char text[32];
            std::snprintf(text, sizeof text, "%se%d", mantissa, e);
            double v = std::strtod(text, nullptr);
            for (int step = 0; step < 3; ++step) {
                v = std::nextafter(v, 0.0);
            }
            for (int step = 0; step < 6 && std::isfinite(v); ++step) {
                values.push_back(v);
                values.push_back(-v);
                v = std::nextafter(v, HUGE_VAL);
            }
        }
    }
    // Decimals at and next to the midpoints between two six-digit values, where
    // rounding from anything but the exact value goes wrong.
    std::uniform_int_distribution<int> prefix(100000, 999999);
    std::uniform_int_distribution<int> power(-330, 300);
    for (int i = 0; i < 20000; ++i) {
        const int p = prefix(random);
        // Most where the exponent is that of a display value.
        const int e = i % 4 == 0 ? power(random) : power(random) % 20 - 14;
        for (const char* tail : {"5", "49999999", "50000001", "4", "6", "05", "95"}) {
            char text[48];
            std::snprintf(text, sizeof text, "%d%se%d", p, tail, e);
            const double v = std::strtod(text, nullptr);
            for (const double near : {std::nextafter(v, 0.0), v, std::nextafter(v, HUGE_VAL)}) {
                if (std::isfinite(near)) {
                    values.push_back(i % 2 == 0 ? near : -near);
                }
            }
        }
    }
    int differ = 0;
    for (const double v : values) {
        if (v == 0) {
            continue;
        }
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.6g", v);
        const std::string got = shown(v);
        if (got != expected && ++differ <= 10) {
            ADD_FAILURE() << "%.6g of " << std::hexfloat << v << " is " << expected
                          << ", format_number gives " << got;
        }
    }
    EXPECT_EQ(differ, 0) << "of " << values.size() << " values";
}

} // namespace

// The digits of 2^m, for every m up to the limit, in base 10^9: 2^m has d
// digits, so floor(log10(2^m)) is d - 1 and, 2^-m being no power of ten,
// floor(log10(2^-m)) is -d.
TEST(FloorLog10Pow2, EveryExponentOfItsRange)
{
    std::vector<std::uint32_t> chunks{1}; // least significant first
    for (int m = 0; m <= floor_log10_pow2_limit; ++m) {
        int digits = static_cast<int>(chunks.size() - 1) * 9;
        for (std::uint32_t top = chunks.back(); top != 0; top /= 10) {
            ++digits;
        }
        ASSERT_EQ(floor_log10_pow2(m), digits - 1) << m;
        if (m > 0) {
            ASSERT_EQ(floor_log10_pow2(-m), -digits) << -m;
        }
        std::uint32_t carry = 0;
        for (std::uint32_t& c : chunks) {
            const std::uint32_t t = c * 2 + carry;
            c = t % 1000000000;
            carry = t / 1000000000;
        }
        if (carry != 0) {
            chunks.push_back(carry);
        }
    }
}
