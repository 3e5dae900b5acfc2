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

// The processor's flags of the faults the record keeps.
constexpr int faults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The record as those flags, and cleared.
int take_recorded()
{
    const unsigned r = recorded_faults();
    clear_faults();
    return ((r & static_cast<unsigned>(fault::invalid)) != 0 ? FE_INVALID : 0) |
           ((r & static_cast<unsigned>(fault::divide_by_zero)) != 0 ? FE_DIVBYZERO : 0) |
           ((r & static_cast<unsigned>(fault::overflow)) != 0 ? FE_OVERFLOW : 0);
}

extended finite(bool negative, std::int32_t exp, std::uint64_t sig)
{
    extended x;
    x.k = extended::kind::finite;
    x.negative = negative;
    x.exp = exp;
    x.sig = sig;
    return x;
}

std::string show(const extended& x)
{
    static const char* const kinds[] = {"zero", "finite", "inf", "nan"};
    char text[80];
    std::snprintf(text, sizeof text, "%s%s 0x%016llx * 2^(%d - 63)", x.negative ? "-" : "+",
                  kinds[static_cast<int>(x.k)], static_cast<unsigned long long>(x.sig), x.exp);
    return text;
}

bool same(const extended& a, const extended& b)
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

// Results that hold on every processor: ties to even, the carry out of the
// significand, exact cancellation, and the sticky bit of a long alignment.
TEST(Extended, RoundsToNearestTiesToEven)
{
    const std::uint64_t top = std::uint64_t{1} << 63;
    const extended one = extended::from_double(1.0);
    const extended half_ulp = finite(false, -64, top);                    // 2^-64
    const extended quarter_ulp = finite(false, -65, top);                 // 2^-65
    const extended three_quarters = finite(false, -64, top | (top >> 1)); // 1.5 * 2^-64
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
    for (const auto& c : cases) {
        EXPECT_TRUE(same(c.got, c.want))
            << c.what << ": " << show(c.got) << ", not " << show(c.want);
    }
}

TEST(Extended, RoundsToDoubleWithSubnormalsAndOverflow)
{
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
        const double got = to_double(c.x);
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
    const extended huge = finite(false, 16383, std::uint64_t{1} << 63);
    const extended tiny = finite(false, -16000, std::uint64_t{1} << 63);
    const double max = std::numeric_limits<double>::max();
    const struct {
        const char* what;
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
        clear_faults();
        static_cast<void>(c.op());
        EXPECT_EQ(take_recorded(), c.flags) << c.what;
    }
    // The rounding of an entry beyond the double range is no fault either.
    double v = 1;
    EXPECT_FALSE(to_double_in_range(huge, v));
    EXPECT_EQ(v, 1.0);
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
    EXPECT_TRUE(std::isinf(store(finite(false, 2000, std::uint64_t{1} << 63))));
    EXPECT_EQ(recorded_faults(), static_cast<unsigned>(fault::overflow));
    set_fault_handler([](fault f) { throw Thrown{f}; });
    const auto caught = [](const std::function<void()>& op) {
        try {
            op();
        } catch (const Thrown& t) {
            return static_cast<int>(t.f);
        }
        return 0;
    };
    EXPECT_EQ(caught([] { check_faults(); }), static_cast<int>(fault::overflow));
    EXPECT_EQ(recorded_faults(), 0U);
    EXPECT_EQ(caught([] { check_faults(); }), 0) << "the record was not cleared";
    const extended zero = extended::from_integer(0);
    const extended one = extended::from_integer(1);
    EXPECT_EQ(caught([&] { static_cast<void>(store(one / zero - one / zero)); }),
              static_cast<int>(fault::invalid));
    EXPECT_EQ(caught([&] { static_cast<void>(store(one / zero)); }),
              static_cast<int>(fault::divide_by_zero));
    record_fault(fault::overflow);
    record_fault(fault::divide_by_zero);
    EXPECT_EQ(caught([&] { check_faults(); }), static_cast<int>(fault::divide_by_zero));
    EXPECT_EQ(caught([&] { static_cast<void>(scaled(max, 2.0)); }),
              static_cast<int>(fault::overflow));
    EXPECT_EQ(caught([&] { static_cast<void>(store(one)); }), 0);
    set_fault_handler(nullptr);
}

// The product a * b rounded once to double, from the processor: its plain
// product where it computes doubles as doubles; on the x87, which would round
// the product twice, glibc's fma (MinGW's is not correctly rounded). False
// where neither can be trusted.
bool reference_product(double a, double b, double& p)
{
#if FLT_EVAL_METHOD == 0
    p = a * b;
    return true;
#elif defined(__GLIBC__)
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
    if (!reference_product(1.0, 1.0, probe)) {
        GTEST_SKIP() << "no correctly rounded double product to compare with here";
    }
    std::mt19937_64 rng(1000);
    std::size_t failures = 0;
    for (int i = 0; i < 200000 && failures < 10; ++i) {
        std::uint64_t bits = rng();
        if (i % 3 == 0) {
            // Significands whose product lands on or next to a tie.
            bits = (bits & 0xFFF0000000000000) | (rng() & 0xFF);
        }
        const double v = std::bit_cast<double>(bits);
        const double factor = i % 4 == 0   ? 1000.0
                              : i % 4 == 1 ? 1000000.0
                                           : std::bit_cast<double>(rng());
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
            ADD_FAILURE() << std::hexfloat << v << " * " << factor << ": " << got << ", not "
                          << want;
        }
    }
    EXPECT_EQ(failures, 0U);
}

// The rest compares with the x87 long double of the processor, so it runs
// only where long double is that format.
long double to_hardware(const extended& x)
{
    long double v = 0;
    unsigned char bytes[sizeof v] = {};
    std::uint64_t sig = 0;
    unsigned top = x.negative ? 0x8000 : 0;
    switch (x.k) {
    case extended::kind::zero: break;
    case extended::kind::finite:
        sig = x.sig;
        top |= static_cast<unsigned>(x.exp + 16383);
        break;
    case extended::kind::inf:
        sig = std::uint64_t{1} << 63;
        top |= 0x7FFF;
        break;
    case extended::kind::nan:
        sig = std::uint64_t{3} << 62;
        top |= 0x7FFF;
        break;
    }
    std::memcpy(bytes, &sig, 8);
    bytes[8] = static_cast<unsigned char>(top);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

extended from_hardware(long double v)
{
    unsigned char bytes[sizeof v] = {};
    std::memcpy(bytes, &v, sizeof v);
    std::uint64_t sig = 0;
    std::memcpy(&sig, bytes, 8);
    const unsigned top = bytes[8] | (unsigned{bytes[9]} << 8);
    const bool negative = (top & 0x8000) != 0;
    const unsigned field = top & 0x7FFF;
    if (std::isnan(v)) {
        extended r;
        r.k = extended::kind::nan;
        return r;
    }
    if (std::isinf(v)) {
        return extended::infinity(negative);
    }
    if (v == 0) {
        return extended::from_integer(0, negative);
    }
    if (field == 0) {
        extended r; // an x87 subnormal, which the type has no way to hold
        r.k = extended::kind::finite;
        r.negative = negative;
        r.exp = -99999;
        r.sig = sig;
        return r;
    }
    return finite(negative, static_cast<std::int32_t>(field) - 16383, sig);
}

std::size_t case_count()
{
    const char* count = std::getenv("ZW_EXTENDED_CASES");
    return count != nullptr ? static_cast<std::size_t>(std::strtoull(count, nullptr, 10)) : 1000000;
}

// Operands over the exponents the element formulas reach from doubles (about
// 2^-4400 to 2^4200: up to four factors of a double and their quotients),
// with significands that are random, sparse (a few bits set at either end) or
// all ones, so that sums and differences land on ties and carries.
class Operands {
  public:
    explicit Operands(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t bits() { return rng_(); }

    std::uint64_t significand()
    {
        const std::uint64_t top = std::uint64_t{1} << 63;
        switch (rng_() % 6) {
        case 0: return top | (std::uint64_t{1} << (rng_() % 63));
        case 1: return top | (rng_() & 0xFF);
        case 2: return ~std::uint64_t{0} - (rng_() & 0xFF);
        case 3: return top | (rng_() << 40);
        default: return top | rng_();
        }
    }

    extended value(std::int32_t exp) { return finite((rng_() & 1) != 0, exp, significand()); }

    extended any() { return value(static_cast<std::int32_t>(rng_() % 8600) - 4400); }

    // A second operand near the first in exponent, so that the two meet in
    // sums (shifts of 0 to 140 bits) and in products of ordinary size.
    extended near(const extended& a)
    {
        return value(a.exp - static_cast<std::int32_t>(rng_() % 141) + 70);
    }

  private:
    std::mt19937_64 rng_;
};

struct Outcome {
    extended value;
    int flags;
};

template <typename Op> Outcome software(Op op)
{
    clear_faults();
    const extended v = op();
    return {v, take_recorded()};
}

template <typename Op> Outcome hardware(Op op)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile long double v = op();
    const int flags = std::fetestexcept(faults);
    return {from_hardware(v), flags};
}

testing::AssertionResult agree(const Outcome& soft, const Outcome& hard, const char* op,
                               const extended& a, const extended& b)
{
    if (same(soft.value, hard.value) && soft.flags == hard.flags) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << show(a) << " " << op << " " << show(b) << ": " << show(soft.value) << " flags "
           << soft.flags << ", the hardware " << show(hard.value) << " flags " << hard.flags;
}

// a * b with the low half of the exact product 2^63 + delta (delta small,
// either sign): a rounding of the product to 113 bits first would make it an
// exact tie. b solves a * b = 2^63 + delta modulo 2^64 for an odd a.
bool product_near_tie(Operands& gen, extended& a, extended& b)
{
    const std::uint64_t odd_a = gen.significand() | 1;
    std::uint64_t inverse = odd_a; // Newton's iteration for the inverse modulo 2^64
    for (int i = 0; i < 6; ++i) {
        inverse *= 2 - odd_a * inverse;
    }
    const auto delta = static_cast<std::int64_t>(gen.bits() % 4097) - 2048;
    const std::uint64_t low = (std::uint64_t{1} << 63) + static_cast<std::uint64_t>(delta);
    const std::uint64_t sig_b = low * inverse;
    if ((sig_b >> 63) == 0 || (wide128::mul(odd_a, sig_b).high >> 63) == 0) {
        return false; // the product must fill 128 bits for the cut to be at bit 64
    }
    a = finite((gen.bits() & 1) != 0, static_cast<std::int32_t>(gen.bits() % 4000) - 2000, odd_a);
    b = finite((gen.bits() & 1) != 0, static_cast<std::int32_t>(gen.bits() % 4000) - 2000, sig_b);
    return true;
}

// a * b modulo 2^128.
u128 times(const u128& a, const u128& b)
{
    u128 p = wide128::mul(a.low, b.low);
    p.high += a.high * b.low + a.low * b.high;
    return p;
}

// a / b just off a tie: q * b = 2^65 * a + r with q odd of 65 bits and r
// small, so a / b lies r / (2^65 b) from the halfway point q / 2^65, much
// closer than a 113-bit rounding can tell. q solves q * b = r modulo 2^65.
bool quotient_near_tie(Operands& gen, extended& a, extended& b)
{
    const std::uint64_t sig_b = gen.significand() | 1;
    const u128 b_wide{0, sig_b};
    u128 inverse = b_wide; // modulo 2^128 by Newton's iteration
    for (int i = 0; i < 7; ++i) {
        inverse = times(inverse, wide128::sub(u128{0, 2}, times(b_wide, inverse)));
    }
    auto r = static_cast<std::int64_t>(gen.bits() % 4096) - 2048;
    r |= 1; // q odd
    // r modulo 2^128
    const u128 wrapped = r >= 0 ? u128{0, static_cast<std::uint64_t>(r)}
                                : wide128::sub(u128{}, u128{0, static_cast<std::uint64_t>(-r)});
    u128 q = times(wrapped, inverse);
    q.high &= 1; // modulo 2^65
    if (q.high == 0) {
        return false;
    }
    // 2^65 a = q b - r, computed without the 129-bit product.
    const u128 t = wide128::sub(times(wide128::sub(q, u128{1, 0}), b_wide), wrapped);
    const u128 sig_a = wide128::shr(wide128::add(wide128::shl(b_wide, 63), wide128::shr(t, 1)), 64);
    if (sig_a.high != 0 || (sig_a.low >> 63) != 1) {
        return false;
    }
    a = finite((gen.bits() & 1) != 0, static_cast<std::int32_t>(gen.bits() % 4000) - 2000,
               sig_a.low);
    b = finite((gen.bits() & 1) != 0, static_cast<std::int32_t>(gen.bits() % 4000) - 2000, sig_b);
    return true;
}

TEST(ExtendedX87, ArithmeticMatchesTheHardwareBitForBit)
{
    if (!x87_long_double) {
        GTEST_SKIP() << "long double is not the x87 format here";
    }
    const std::size_t count = case_count();
    Operands gen(20261223);
    const auto check = [&](const char* name, const extended& a, const extended& b) {
        const long double ha = to_hardware(a);
        const long double hb = to_hardware(b);
        const std::string op = name;
        Outcome soft{};
        Outcome hard{};
        if (op == "+") {
            soft = software([&] { return a + b; });
            hard = hardware([&] { return ha + hb; });
        } else if (op == "-") {
            soft = software([&] { return a - b; });
            hard = hardware([&] { return ha - hb; });
        } else if (op == "*") {
            soft = software([&] { return a * b; });
            hard = hardware([&] { return ha * hb; });
        } else if (op == "/") {
            soft = software([&] { return a / b; });
            hard = hardware([&] { return ha / hb; });
        } else {
            soft = software([&] { return square(a); });
            hard = hardware([&] { return std::pow(ha, 2.0L); });
        }
        return agree(soft, hard, name, a, b);
    };
    std::size_t failures = 0;
    const auto expect = [&](const testing::AssertionResult& r) {
        if (!r && ++failures <= 10) {
            ADD_FAILURE() << r.message();
        }
    };
    for (std::size_t i = 0; i < count; ++i) {
        const extended a = gen.any();
        const extended b = gen.near(a);
        expect(check("+", a, b));
        expect(check("-", a, b));
        expect(check("*", a, gen.any()));
        expect(check("/", a, gen.any()));
        // The formulas square only doubles, and there the hardware's powl is
        // the rounded product (from x = 2^4096 on, glibc's raises a spurious
        // overflow).
        const extended d = gen.value(static_cast<std::int32_t>(gen.bits() % 2098) - 1074);
        expect(check("^2", d, d));
        extended x;
        extended y;
        if (product_near_tie(gen, x, y)) {
            expect(check("*", x, y));
        }
        if (quotient_near_tie(gen, x, y)) {
            expect(check("/", x, y));
        }
    }
    // Zeros, infinities and NaN with each other and with finite values.
    const extended specials[] = {
        extended::from_integer(0),
        extended::from_integer(0, true),
        extended::infinity(false),
        extended::infinity(true),
        extended::from_double(std::nan("")),
        gen.any(),
        finite(false, 16383, ~std::uint64_t{0}),
    };
    for (const extended& a : specials) {
        for (const extended& b : specials) {
            for (const char* op : {"+", "-", "*", "/"}) {
                expect(check(op, a, b));
            }
        }
    }
    EXPECT_EQ(failures, 0U);
}

TEST(ExtendedX87, ConversionsMatchTheHardware)
{
    if (!x87_long_double) {
        GTEST_SKIP() << "long double is not the x87 format here";
    }
    const std::size_t count = case_count();
    Operands gen(1225);
    std::size_t failures = 0;
    for (std::size_t i = 0; i < count && failures < 10; ++i) {
        // Every double, subnormals, infinities and NaN included, widens exactly.
        const double d = std::bit_cast<double>(gen.bits());
        const extended wide = extended::from_double(d);
        if (!same(wide, from_hardware(static_cast<long double>(d)))) {
            ++failures;
            ADD_FAILURE() << "widening " << d << ": " << show(wide);
        }
        // Rounding to double across its range, subnormals and overflow included.
        const extended x = gen.value(static_cast<std::int32_t>(gen.bits() % 2200) - 1150);
        const long double hx = to_hardware(x);
        clear_faults();
        const double soft = to_double(x);
        const int soft_flags = take_recorded();
        std::feclearexcept(FE_ALL_EXCEPT);
        volatile double hard = static_cast<double>(hx);
        const int hard_flags = std::fetestexcept(faults);
        if (std::bit_cast<std::uint64_t>(soft) != std::bit_cast<std::uint64_t>(double{hard}) ||
            soft_flags != hard_flags) {
            ++failures;
            ADD_FAILURE() << "rounding " << show(x) << ": " << soft << " flags " << soft_flags
                          << ", the hardware " << hard << " flags " << hard_flags;
        }
    }
    EXPECT_EQ(failures, 0U);
}

} // namespace
