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

using namespace num;

namespace {

std::size_t scan_number(const std::string& text)
{
    return scan_decimal(text).length;
}

// The value of an entry the scan takes whole.
bool convert_number(const std::string& text, double& v)
{
    const decimal d = scan_decimal(text);
    EXPECT_EQ(d.length, text.size()) << text.substr(0, 40);
    return decimal_to_double(d, v);
}

TEST(ScanNumber, AcceptedEntriesAndWhatIsLeft)
{
    const struct {
        std::string text;
        std::string number;
    } cases[] = {
        {"1000", "1000"},     {"8", "8"},           {"-5", "-5"},     {"+4.7", "+4.7"},
        {"0", "0"},           {"-0", "-0"},         {"0.0", "0.0"},   {"1.", "1."},
        {".5", ".5"},         {"-.5e1", "-.5e1"},   {"1e3", "1e3"},   {"1E+3", "1E+3"},
        {"2.5e-3", "2.5e-3"}, {"12abc", "12"},      {"1,5", "1"},     {"4.7uF", "4.7"},
        {"1.2.3", "1.2"},     {"1e5.5", "1e5"},     {"1e5e5", "1e5"}, {"1-2", "1"},
        {"007", "007"},       {"1 2", "1"},         {"1\n", "1"},     {"0x1p3", "0"},
        {"1e999", "1e999"},   {"9e-999", "9e-999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text.substr(0, scan_number(c.text)), c.number) << "'" << c.text << "'";
    }
}

TEST(ScanNumber, RejectedEntries)
{
    const char* const cases[] = {
        "",    "abc", ",5",  ".",   "+",     "-",   "+.",  ".e5",      "e5", "--1", "1e",
        "1e+", "1E-", "1ex", "1.e", "-1e+x", "inf", "nan", "Infinity", " 1", "\n1",
    };
    for (const char* text : cases) {
        EXPECT_EQ(scan_number(text), 0U) << "'" << text << "'";
    }
}

TEST(ConvertNumber, ValuesAndRange)
{
    const struct {
        std::string text;
        bool stored;
        double value;
    } cases[] = {
        {"1000", true, 1000.0},
        {"4.7", true, 4.7},
        {"-0", true, -0.0},
        {"1.", true, 1.0},
        {".5", true, 0.5},
        {"1e-999", true, 0.0},
        {"4.9406564584124654e-324", true, 4.9406564584124654e-324},
        {"1.7976931348623157e308", true, 1.7976931348623157e308},
        {"1.7976931348623159e308", false, 0},
        {"2e308", false, 0},
        {"1e999", false, 0},
        {"1e5000", false, 0},
        {"1.2e4932", false, 0},
        {"1e99999999999999999999", false, 0},
        // 2^64 + 3: an exponent kept in 64 bits would wrap to 1e3.
        {"1e18446744073709551619", false, 0},
        {"1e-18446744073709551619", true, 0.0},
        // 2^66 + 8197, a little above the halfway point 2^66 + 8192 between
        // two doubles; the 64-bit rounding, with its last place 8, must keep
        // the digits below it so as not to land on the tie.
        {"73786976294838214661", true, 73786976294838222848.0},
        {"7378697629483821466.1e1", true, 73786976294838222848.0},
        {"1e-99999999999999999999", true, 0.0},
        {"0e99999999999999999999", true, 0.0},
        {"0." + std::string(1000, '0') + "25e1001", true, 2.5},
        {"1" + std::string(400, '0'), false, 0},
        {std::string(400, '0') + "3", true, 3.0},
    };
    for (const auto& c : cases) {
        double v = 123.0;
        EXPECT_EQ(convert_number(c.text, v), c.stored) << c.text;
        EXPECT_EQ(v, c.stored ? c.value : 123.0) << c.text;
        EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
        // A refused entry is no fault: nothing stands for a later check.
        EXPECT_EQ(recorded_faults(), 0U) << c.text;
    }
}

using chunks = std::vector<std::uint32_t>; // base 10^9, least significant first

chunks to_chunks(std::uint64_t n)
{
    chunks c;
    do {
        c.push_back(static_cast<std::uint32_t>(n % 1000000000));
        n /= 1000000000;
    } while (n != 0);
    return c;
}

void multiply(chunks& c, std::uint32_t factor, int times)
{
    for (int i = 0; i < times; ++i) {
        std::uint64_t carry = 0;
        for (std::uint32_t& part : c) {
            const std::uint64_t t = std::uint64_t{part} * factor + carry;
            part = static_cast<std::uint32_t>(t % 1000000000);
            carry = t / 1000000000;
        }
        if (carry != 0) {
            c.push_back(static_cast<std::uint32_t>(carry));
        }
    }
}

// The exact decimal of (high * 2^64 + low) * 2^e, as digits with an exponent
// ("12e-3") when e is negative.
std::string exact_decimal(std::uint64_t high, std::uint64_t low, int e)
{
    chunks c = to_chunks(low);
    chunks top = to_chunks(high);
    multiply(top, 2, 64);
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < top.size() || carry != 0; ++i) {
        if (i == c.size()) {
            c.push_back(0);
        }
        const std::uint32_t t = c[i] + (i < top.size() ? top[i] : 0) + carry;
        c[i] = t % 1000000000;
        carry = t / 1000000000;
    }
    while (c.size() > 1 && c.back() == 0) {
        c.pop_back();
    }
    // By 2^29 or 5^13 at a time, the largest powers below 2^31.
    const int n = e >= 0 ? e : -e;
    const int step = e >= 0 ? 29 : 13;
    multiply(c, e >= 0 ? 536870912 : 1220703125, n / step);
    multiply(c, e >= 0 ? 2 : 5, n % step);
    std::string text = std::to_string(c.back());
    for (std::size_t i = c.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(c[i]);
        text += std::string(9 - part.size(), '0') + part;
    }
    return e >= 0 ? text : text + "e-" + std::to_string(-e);
}

// The same value with a digit 1 put far below its last digit.
std::string nudged_up(const std::string& exact)
{
    const std::size_t e = exact.find('e');
    if (e == std::string::npos) {
        return exact + "." + std::string(1300, '0') + "1";
    }
    return exact.substr(0, e) + std::string(1300, '0') + "1e-" +
           std::to_string(std::stol(exact.substr(e + 2)) + 1301);
}

// Entries are rounded to the 64-bit significand first, then to double, and
// only digits far below the last one can tell the ties apart.
TEST(ConvertNumber, RoundsTiesTwiceThroughTheExtendedFormat)
{
    const double max = std::numeric_limits<double>::max();
    // 1 + 2^-53 + 2^-64 is a tie in the 64-bit significand, which goes to the
    // even 1 + 2^-53, a tie again in double, which goes to the even 1. Just
    // above it the first rounding goes up, and the second too.
    const std::string extended_tie = exact_decimal(1, (1 << 11) + 1, -64);
    const std::string half_subnormal = exact_decimal(0, 1, -1075);
    const std::string past_max = exact_decimal(0, (std::uint64_t{1} << 54) - 1, 970);
    const struct {
        std::string text;
        bool stored;
        double value;
    } cases[] = {
        {extended_tie, true, 1.0},
        {nudged_up(extended_tie), true, 1.0 + 0x1p-52},
        // 2^-1075, half the smallest subnormal, and anything close above it
        // rounds to 2^-1075 first, then to the even 0.
        {half_subnormal, true, 0.0},
        {nudged_up(half_subnormal), true, 0.0},
        {"-" + nudged_up(half_subnormal), true, -0.0},
        // Half an ulp above the largest double is a tie that goes to 2^1024.
        {past_max, false, 0},
        {nudged_up(past_max), false, 0},
        {exact_decimal(0, ~std::uint64_t{0} - 1024, 960), true, max},
        {exact_decimal(0, (std::uint64_t{1} << 53) - 1, 971), true, max},
    };
    for (const auto& c : cases) {
        double v = 123.0;
        EXPECT_EQ(convert_number(c.text, v), c.stored) << c.text.substr(0, 40);
        const double want = c.stored ? c.value : 123.0;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(want))
            << c.text.substr(0, 40) << ": " << v;
    }
}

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

// An entry is rounded to the extended format first and then to double. Beside
// the midpoint between two doubles that can give the other neighbour than one
// rounding straight to double would (tests/tools/double_rounding.py finds such
// entries); the program's value is pinned, and strtod shows the difference.
TEST(ConvertNumberBits, RoundsThroughTheExtendedFormat)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.00000000000000011103", 0x1.0000000000000p+0},
        {"8.0000000000000008882", 0x1.0000000000000p+3},
        {"1000.00000000000005685", 0x1.f400000000000p+9},
        {"4.7000000000000006216", 0x1.2cccccccccccep+2},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_TRUE(convert_number(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_NE(std::strtod(c.text, nullptr), c.value) << c.text << " rounds the same either way";
    }
}

// The decimal point is '.' whatever locale the environment names. That needs a
// locale whose decimal point is a comma to show anything; without one installed
// the test is skipped.
TEST(ConvertNumber, IgnoresTheLocale)
{
    struct Restore {
        ~Restore() { std::setlocale(LC_ALL, "C"); }
    } restore;
    const char* const names[] = {"pl_PL.UTF-8", "pl_PL.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"};
    const char* comma = nullptr;
    for (const char* name : names) {
        if (std::setlocale(LC_ALL, name) != nullptr &&
            std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            comma = name;
            break;
        }
    }
    if (comma == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed (pl_PL.UTF-8)";
    }
    // In this locale the C library itself reads "4,75" and stops at "4.75"'s point.
    ASSERT_EQ(std::strtod("4,75", nullptr), 4.75) << comma;
    const struct {
        const char* text;
        double value;
    } cases[] = {{"4.75", 4.75}, {"-0.5e1", -5.0}, {"1000.00000000000005685", 1000.0}};
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_TRUE(convert_number(c.text, v)) << comma << " " << c.text;
        EXPECT_EQ(v, c.value) << comma << " " << c.text;
    }
}

} // namespace
