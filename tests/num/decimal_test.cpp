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

using namespace num;

namespace {

std::size_t scan_number(const std::string& text)
{
    return scan_decimal(text).length;
}

TEST(ScanNumber, AcceptedEntriesAndWhatIsLeft)
{
    const struct {
        std::string text;
        std::string number;
    } cases[] = {
        {"1000", "1000"},
        {"8", "8"},
        {"-5", "-5"},
        {"+4.7", "+4.7"},
        {"0", "0"},
        {"-0", "-0"},
        {"0.0", "0.0"},
        {"1.", "1."},
        {".5", ".5"},
        {"-.5e1", "-.5e1"},
        {"1e3", "1e3"},
        {"1E+3", "1E+3"},
        {"2.5e-3", "2.5e-3"},
        {"12abc", "12"},
        {"1,5", "1"},
        {"4.7uF", "4.7"},
        {"1.2.3", "1.2"},
        {"1e5.5", "1e5"},
        {"1e5e5", "1e5"},
        {"1-2", "1"},
        {"007", "007"},
        {"1 2", "1"},
        {"1\n", "1"},
        {"0x1p3", "0"},
        {"1e999", "1e999"},
        {"9e-999", "9e-999"},
        // Eight characters read as one group: one just above '9' ends it.
        {"1000000:", "1000000"},
        {"1234567?9", "1234567"},
        {"12345678;", "12345678"},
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
