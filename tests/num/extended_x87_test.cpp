// The software extended format against the x87 long double of the processor,
// bit for bit; the tests skip themselves where long double is another format.

#include "extended_cases.hpp"
#include "num/extended.hpp"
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

namespace {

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
    if ((sig_b >> 63) == 0 || (arith128::mul(odd_a, sig_b).high >> 63) == 0) {
        return false; // the product must fill 128 bits for the cut to be at bit 64
    }
    a = finite((gen.bits() & 1) != 0, static_cast<std::int32_t>(gen.bits() % 4000) - 2000, odd_a);
    b = finite((gen.bits() & 1) != 0, static_cast<std::int32_t>(gen.bits() % 4000) - 2000, sig_b);
    return true;
}

// a * b modulo 2^128.
u128 times(const u128& a, const u128& b)
{
    u128 p = arith128::mul(a.low, b.low);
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
        inverse = times(inverse, arith128::sub(u128{0, 2}, times(b_wide, inverse)));
    }
    auto r = static_cast<std::int64_t>(gen.bits() % 4096) - 2048;
    r |= 1; // q odd
    // r modulo 2^128
    const u128 wrapped = r >= 0 ? u128{0, static_cast<std::uint64_t>(r)}
                                : arith128::sub(u128{}, u128{0, static_cast<std::uint64_t>(-r)});
    u128 q = times(wrapped, inverse);
    q.high &= 1; // modulo 2^65
    if (q.high == 0) {
        return false;
    }
    // 2^65 a = q b - r, computed without the 129-bit product.
    const u128 t = arith128::sub(times(arith128::sub(q, u128{1, 0}), b_wide), wrapped);
    const u128 sig_a =
        arith128::shr(arith128::add(arith128::shl(b_wide, 63), arith128::shr(t, 1)), 64);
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
