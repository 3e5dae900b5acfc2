// The number reader against the x87 hardware's strtold, bit for bit; the test
// skips itself where long double is another format.

#include "decimal_cases.hpp"
#include "num/decimal.hpp"
#include "num/fault.hpp"
#include "x87.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The reader of the x87 hardware: strtold, correctly rounded to the 64-bit
// significand, then the rounding to double.

bool hardware_convert(const std::string& text, double& v)
{
    const long double wide = std::strtold(text.c_str(), nullptr);
    const double narrow = static_cast<double>(wide);
    if (std::isinf(wide) || std::isinf(narrow)) {
        return false;
    }
    v = narrow;
    return true;
}

std::size_t decimal_case_count()
{
    const char* count = std::getenv("ZW_DECIMAL_CASES");
    return count != nullptr ? static_cast<std::size_t>(std::strtoull(count, nullptr, 10)) : 20000;
}

// Random entries of every length and exponent across the double range and
// beyond, and the exact decimals of halfway points, of the 64-bit format and
// of double, across the range, each also just above, just below and cut short.
// Case i draws from a seed of its own and belongs to shard i % shards, each
// shard a test, so that CTest runs them side by side.
constexpr std::size_t decimal_shards = 8;

class ConvertNumberX87 : public testing::TestWithParam<std::size_t> {};

TEST_P(ConvertNumberX87, MatchesTheHardwareOnRandomAndHalfwayEntries)
{
    if (!x87_long_double) {
        GTEST_SKIP() << "long double is not the x87 format here";
    }
    std::mt19937_64 rng;
    std::size_t failures = 0;
    const auto check = [&](const std::string& text) {
        double got = 123.0;
        double want = 123.0;
        const bool stored = convert_number(text, got);
        const bool hardware_stored = hardware_convert(text, want);
        if ((stored != hardware_stored ||
             std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want)) &&
            ++failures <= 10) {
            ADD_FAILURE() << text.substr(0, 80) << (text.size() > 80 ? "..." : "") << " ("
                          << text.size() << " characters): " << got << ", the hardware " << want;
        }
    };
    const auto digits = [&](std::size_t n) {
        std::string d;
        for (std::size_t i = 0; i < n; ++i) {
            d += static_cast<char>('0' + rng() % 10);
        }
        return d;
    };
    // The exact text, "DIGITSe-K" or "DIGITS", then just above, just below
    // and cut short.
    const auto variants = [&](const std::string& exact) {
        check(exact);
        check(nudged_up(exact));
        const std::size_t e = exact.find('e');
        const std::string mantissa = exact.substr(0, e);
        const long exp10 = e == std::string::npos ? 0 : -std::stol(exact.substr(e + 2));
        std::string below = mantissa;
        if (below.back() != '0') {
            --below.back();
            check(below + "e" + std::to_string(exp10));
        }
        for (const std::size_t cut : {17U, 19U, 20U, 25U, 40U}) {
            if (cut < mantissa.size()) {
                check(mantissa.substr(0, cut) + "e" +
                      std::to_string(exp10 + static_cast<long>(mantissa.size() - cut)));
            }
        }
    };
    const std::size_t count = decimal_case_count();
    for (std::size_t i = GetParam(); i < count && failures < 10; i += decimal_shards) {
        rng.seed(20261223 + i);
        // A random entry: up to 25 digits, now and then up to 1000, a point
        // anywhere, an exponent across the range.
        const auto n = static_cast<std::size_t>(1 + rng() % (i % 16 == 0 ? 1000 : 25));
        std::string text = (rng() % 2 != 0 ? "-" : "") + digits(n);
        text.insert(text.size() - static_cast<std::size_t>(rng() % (n + 1)), ".");
        text += "e" + std::to_string(static_cast<long>(rng() % 700) - 360);
        check(text);
        // Halfway points of the 64-bit format, 2^64 + odd, whose two
        // neighbours round to different doubles: one of them is a halfway
        // point of double, so the tie decides the double. Then those of
        // double, an odd 54-bit significand. Times a power of two of the range.
        const int e64 = static_cast<int>(rng() % 2110) - 1140;
        // The bits of the 65-bit point that rounding to double drops: 11,
        // more for a subnormal.
        const int exp = e64 + 64;
        const int cut = exp >= -1022 ? 11 : -1011 - exp;
        if (cut < 63) {
            const std::uint64_t half = std::uint64_t{1} << cut;
            const std::uint64_t low_bits = rng() % 2 != 0 ? half + 1 : half - 1;
            variants(exact_decimal(1, (rng() << (cut + 1)) | low_bits, e64));
        }
        const int e53 = static_cast<int>(rng() % 2100) - 1128;
        variants(exact_decimal(0, (rng() >> 10) | (std::uint64_t{1} << 53) | 1, e53));
    }
    EXPECT_EQ(failures, 0U);
}

INSTANTIATE_TEST_SUITE_P(Shard, ConvertNumberX87, testing::Range(std::size_t{0}, decimal_shards));

} // namespace
