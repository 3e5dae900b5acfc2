/*
 * Pins the software extended format to results worked out by hand, and its product to double to
 * the processor's own. Tables of cases build operands from raw fields with finite, run the
 * operators or to_double, and compare every field or bit, so that a wrong last place or a lost
 * sign of zero shows. Faults gather in a record that outlives a test, and the handler is shared in
 * the same way: a test that looks at faults clears the record first, and the one that installs a
 * handler removes it at the end.
 */
#include "extended_cases.hpp"
#include "num/extended.hpp"
#include "num/scaled.hpp"
#include "x87.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

using namespace num;

namespace {

// Results that hold on every processor: ties to even, the carry out of the
// significand, exact cancellation, and the sticky bit of a long alignment.
TEST(Extended, RoundsToNearestTiesToEven)
{
    // A finite value is sig * 2^(exp - 63), so this significand alone stands for exactly 2^exp.
    // finite stores its fields as given and does not normalize, so bit 63 must be set in each
    // significand passed to it.
    const std::uint64_t top = std::uint64_t{1} << 63;
    const extended one = extended::from_double(1.0);
    const extended half_ulp = finite(false, -64, top);                    // 2^-64
    const extended quarter_ulp = finite(false, -65, top);                 // 2^-65
    const extended three_quarters = finite(false, -64, top | (top >> 1)); // 1.5 * 2^-64
    // (2^64 - 1) * 2^-63 = 2 - 2^-63, the last value below 2: adding half a unit to it has to
    // carry through all 64 bits.
    const extended all_ones = finite(false, 0, ~std::uint64_t{0});
    const struct {
        const char* what;
        extended got;
        extended want;
    } cases[] = {
        {"1 + 2^-64, a tie, stays at the even 1", one + half_ulp, one},
        {"(1 + 2^-63) + 2^-64, a tie, goes up to the even neighbour",
         finite(false, 0, top + 1) + half_ulp, finite(false, 0, top + 2)},
        {"1 + 2^-65 is below half", one + quarter_ulp, one},
        {"1 + 1.5 * 2^-64 is above half", one + three_quarters, finite(false, 0, top + 1)},
        {"1 + (2^-64 + 2^-127): the bit far below breaks the tie",
         one + finite(false, -64, top + 1), finite(false, 0, top + 1)},
        {"1 - 2^-200 rounds back to 1", one - finite(false, -200, top), one},
        {"(2 - 2^-63) + 2^-64 carries into the exponent", all_ones + half_ulp,
         finite(false, 1, top)},
        {"x - x is +0", one - one, extended::from_integer(0)},
        {"-0 + -0 is -0", extended::from_integer(0, true) + extended::from_integer(0, true),
         extended::from_integer(0, true)},
        {"(2^64 - 1)^2 = 2^128 - 2^65 + 1 keeps its top 64 bits", all_ones * all_ones,
         finite(false, 1, ~std::uint64_t{1})},
        {"1 / 3", one / extended::from_integer(3), finite(false, -2, 0xAAAAAAAAAAAAAAABULL)},
        {"2 / 3", extended::from_integer(2) / extended::from_integer(3),
         finite(false, -1, 0xAAAAAAAAAAAAAAABULL)},
        {"-1 / 3 keeps the sign", extended::from_integer(1, true) / extended::from_integer(3),
         finite(true, -2, 0xAAAAAAAAAAAAAAABULL)},
        {"square(3)", square(extended::from_integer(3)), extended::from_integer(9)},
        {"the smallest subnormal double widens exactly",
         extended::from_double(4.9406564584124654e-324), finite(false, -1074, top)},
    };
    // same compares fields and not values, so +0 and -0 differ here.
    for (const auto& c : cases) {
        EXPECT_TRUE(same(c.got, c.want))
            << c.what << ": " << show(c.got) << ", not " << show(c.want);
    }
}

TEST(Extended, RoundsToDoubleWithSubnormalsAndOverflow)
{
    // Double keeps 53 of the 64 bits, so a normal result drops the low 11 and 0x400 is exactly
    // half. With 0x400 the last kept bit, 0x800, is clear and the tie goes down; with 0xC00 it is
    // set, and the tie goes up to 0x1000, which is 2^-51.
    const std::uint64_t top = std::uint64_t{1} << 63;
    const double max = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        extended x;
        double want;
    } cases[] = {
        {"1 + 2^-53, a tie, to the even 1", finite(false, 0, top | 0x400), 1.0},
        {"1 + 3 * 2^-53, a tie, up to the even 1 + 2^-51", finite(false, 0, top | 0xC00),
         1.0 + 0x1p-51},
        {"just above the tie", finite(false, 0, top | 0x401), 1.0 + 0x1p-52},
        {"a carry into the exponent", finite(false, 0, ~std::uint64_t{0}), 2.0},
        {"the largest double", extended::from_double(max), max},
        {"below half an ulp above the largest double",
         finite(false, 1023, ~std::uint64_t{0} - 0x400), max},
        {"half an ulp above the largest double overflows",
         finite(false, 1023, ~std::uint64_t{0} - 0x3FF), inf},
        {"2^-1074", finite(false, -1074, top), 0x1p-1074},
        {"2^-1075, a tie, to the even 0", finite(false, -1075, top), 0.0},
        {"just above 2^-1075", finite(false, -1075, top + 1), 0x1p-1074},
        {"1.5 * 2^-1074, a tie, up to 2^-1073", finite(false, -1074, top | (top >> 1)), 0x1p-1073},
        {"the largest subnormal rounds up to the smallest normal",
         finite(false, -1023, ~std::uint64_t{0}), 0x1p-1022},
        {"far below the subnormals", finite(true, -5000, top), -0.0},
        {"minus the largest double", extended::from_double(-max), -max},
    };
    for (const auto& c : cases) {
        // The case that overflows leaves its fault in the record.
        const double got = to_double(c.x);
        // Comparing bits tells -0.0 from 0.0, which == would take as equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.want))
            << c.what << ": " << got << ", not " << c.want;
    }
}

// Each fault is recorded, and only a fault is: 0/0, inf - inf and 0 * inf are
// invalid, x / 0 divides by zero, a result beyond the format or a double
// beyond the double range overflows; underflow records nothing.
TEST(Extended, OperationsRecordTheirFaults)
{
    const extended zero = extended::from_integer(0);
    const extended one = extended::from_integer(1);
    const extended inf = extended::infinity(false);
    // 16383 is the top exponent of the format, so one doubling leaves it.
    const extended huge = finite(false, 16383, std::uint64_t{1} << 63);
    const extended tiny = finite(false, -16000, std::uint64_t{1} << 63);
    const double max = std::numeric_limits<double>::max();
    const struct {
        const char* what;
        // Kept as a function so that the operation runs only after the record is cleared in the
        // loop; a value computed while the table is built would mix its faults with those of the
        // other rows.
        std::function<double()> op;
        int flags;
    } cases[] = {
        {"0 / 0", [&] { return to_double(zero / zero); }, FE_INVALID},
        {"inf - inf", [&] { return to_double(inf - inf); }, FE_INVALID},
        {"0 * inf", [&] { return to_double(zero * inf); }, FE_INVALID},
        {"inf / inf", [&] { return to_double(inf / inf); }, FE_INVALID},
        {"1 / 0", [&] { return to_double(one / zero); }, FE_DIVBYZERO},
        {"1 / 0 - 1 / 0", [&] { return to_double(one / zero - one / zero); },
         FE_DIVBYZERO | FE_INVALID},
        {"inf / 0 is exact", [&] { return to_double(inf / zero); }, 0},
        {"1 / inf is exact", [&] { return to_double(one / inf); }, 0},
        {"2^16383 * 2 leaves the format",
         [&] { return to_double(huge * extended::from_integer(2)); }, FE_OVERFLOW},
        {"2^16383 as a double", [&] { return to_double(huge); }, FE_OVERFLOW},
        {"2^-16000 as a double underflows silently", [&] { return to_double(tiny); }, 0},
        {"an infinity as a double is exact", [&] { return to_double(inf); }, 0},
        {"1 / 3 as a double", [&] { return to_double(one / extended::from_integer(3)); }, 0},
        {"the largest double times 1000", [&] { return scaled(max, 1000.0); }, FE_OVERFLOW},
        {"the largest double times 1", [&] { return scaled(max, 1.0); }, 0},
        {"a subnormal times 1000", [] { return scaled(4.9406564584124654e-324, 1000.0); }, 0},
        {"0 times inf", [] { return scaled(0.0, HUGE_VAL); }, FE_INVALID},
    };
    for (const auto& c : cases) {
        // No handler may be installed here: scaled passes its faults to one, and the record would
        // then be empty when it is read.
        clear_faults();
        static_cast<void>(c.op());
        // The flags must match exactly, so an extra fault fails as well. In 1 / 0 - 1 / 0 the
        // divisions record theirs first and the subtraction of the two infinities adds invalid.
        EXPECT_EQ(take_recorded(), c.flags) << c.what;
    }
    // The rounding of an entry beyond the double range is no fault either.
    double v = 1;
    EXPECT_FALSE(to_double_in_range(huge, v));
    EXPECT_EQ(v, 1.0);
    // The last take_recorded of the loop emptied the record, so a bit found here could come only
    // from to_double_in_range.
    EXPECT_EQ(recorded_faults(), 0U);
}

// A check hands the handler the first recorded fault (invalid, then division
// by zero, then overflow) and clears the record; without a handler it leaves
// the record for the caller.
struct Thrown {
    fault f;
};

TEST(Extended, ChecksHandTheFirstFaultToTheHandler)
{
    const double max = std::numeric_limits<double>::max();
    clear_faults();
    set_fault_handler(nullptr);
    // With no handler the overflow stays pending, and the first check_faults after the handler is
    // installed must deliver it.
    EXPECT_TRUE(std::isinf(store(finite(false, 2000, std::uint64_t{1} << 63))));
    EXPECT_EQ(recorded_faults(), static_cast<unsigned>(fault::overflow));
    set_fault_handler([](fault f) { throw Thrown{f}; });
    const auto caught = [](const std::function<void()>& op) {
        try {
            op();
        } catch (const Thrown& t) {
            return static_cast<int>(t.f);
        }
        // Each fault is a nonzero bit of the record, so 0 is free to mean that nothing was thrown.
        return 0;
    };
    EXPECT_EQ(caught([] { check_faults(); }), static_cast<int>(fault::overflow));
    // The handler left by throwing, so a plain clearing step after its call would have been
    // skipped.
    EXPECT_EQ(recorded_faults(), 0U);
    EXPECT_EQ(caught([] { check_faults(); }), 0) << "the record was not cleared";
    const extended zero = extended::from_integer(0);
    const extended one = extended::from_integer(1);
    // Division by zero is recorded before invalid here, yet invalid is the one handed over. The
    // other must go from the record too, or it would turn up in a later check.
    EXPECT_EQ(caught([&] { static_cast<void>(store(one / zero - one / zero)); }),
              static_cast<int>(fault::invalid));
    EXPECT_EQ(caught([&] { static_cast<void>(store(one / zero)); }),
              static_cast<int>(fault::divide_by_zero));
    // Recorded in the reverse of their rank, to show that rank decides and not time.
    record_fault(fault::overflow);
    record_fault(fault::divide_by_zero);
    EXPECT_EQ(caught([&] { check_faults(); }), static_cast<int>(fault::divide_by_zero));
    EXPECT_EQ(caught([&] { static_cast<void>(scaled(max, 2.0)); }),
              static_cast<int>(fault::overflow));
    EXPECT_EQ(caught([&] { static_cast<void>(store(one)); }), 0);
    // A handler left in place would throw out of later tests at their first overflow in scaled.
    set_fault_handler(nullptr);
}

// The product a * b rounded once to double, from the processor: its plain
// product where it computes doubles as doubles; on the x87, which would round
// the product twice, glibc's fma (MinGW's is not correctly rounded). False
// where neither can be trusted.
bool reference_product(double a, double b, double& p)
{
#if FLT_EVAL_METHOD == 0
    // Here double expressions are evaluated in double itself, so the product is rounded once.
    p = a * b;
    return true;
#elif defined(__GLIBC__)
    // Adding -0.0 keeps the sign of a zero product: -0 + -0 is -0, while -0 + +0 would give +0.
    p = std::fma(a, b, -0.0);
    return true;
#else
    static_cast<void>(a);
    static_cast<void>(b);
    p = 0;
    return false;
#endif
}

// The display values are the products of doubles rounded once, exactly as
// double arithmetic rounds them: random significands, exponents across the
// range (subnormal and overflowing results included) and the two factors the
// program uses, against the processor's product.
TEST(Extended, ScaledRoundsOnceLikeTheDoubleProduct)
{
    double probe = 0;
    // Whether a reference exists depends on the build and not on the operands, so one probe
    // settles it and the loop can ignore the result.
    if (!reference_product(1.0, 1.0, probe)) {
        GTEST_SKIP() << "no correctly rounded double product to compare with here";
    }
    std::mt19937_64 rng(1000);
    std::size_t failures = 0;
    for (int i = 0; i < 200000 && failures < 10; ++i) {
        // Raw bits spread the exponent field evenly over its 2048 values, subnormals included.
        std::uint64_t bits = rng();
        // The mask keeps the sign and the 11 exponent bits; the fraction becomes a number from 0
        // to 255 in its lowest places.
        if (i % 3 == 0) {
            // Significands whose product lands on or next to a tie.
            bits = (bits & 0xFFF0000000000000) | (rng() & 0xFF);
        }
        const double v = std::bit_cast<double>(bits);
        // Half of the rounds take a fixed factor. As 3 and 4 share no divisor, each kind of
        // significand meets each kind of factor within 12 rounds.
        const double factor = i % 4 == 0   ? 1000.0
                              : i % 4 == 1 ? 1000000.0
                                           : std::bit_cast<double>(rng());
        // With finite operands an infinite product can only be an overflow, which the check of the
        // flags below relies on.
        if (!std::isfinite(v) || !std::isfinite(factor)) {
            continue;
        }
        double want = 0;
        reference_product(v, factor, want);
        clear_faults();
        const double got = scaled(v, factor);
        const int flags = take_recorded();
        if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want) ||
            flags != (std::isinf(want) ? FE_OVERFLOW : 0)) {
            ++failures;
            // Hexadecimal output shows the operands exactly, so a failing pair can be tried again
            // by itself.
            ADD_FAILURE() << std::hexfloat << v << " * " << factor << ": " << got << ", not "
                          << want;
        }
    }
    EXPECT_EQ(failures, 0U);
}

} // namespace
