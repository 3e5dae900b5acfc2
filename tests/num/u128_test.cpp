#include "num/u128.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

using namespace num;

namespace {

std::string hex(const u128& n)
{
    char text[40];
    std::snprintf(text, sizeof text, "0x%016llx%016llx", static_cast<unsigned long long>(n.high),
                  static_cast<unsigned long long>(n.low));
    return text;
}

// Operands with runs of ones and zeros at either end as well as random ones, so
// that carries run through whole words and the quotient digits need their
// corrections.
class Words {
  public:
    explicit Words(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t next()
    {
        const std::uint64_t r = rng_();
        switch (rng_() % 8) {
        case 0: return ~std::uint64_t{0} - (r & 0xFF);
        case 1: return r & 0xFFFF;
        case 2: return std::uint64_t{1} << (r % 64);
        case 3: return (std::uint64_t{1} << 63) | (r & 0xFFFFFFFF);
        case 4: return r | 0xFFFFFFFF;
        default: return r;
        }
    }

  private:
    std::mt19937_64 rng_;
};

// Products, quotients and remainders known independently: (2^64 - 1)^2, the
// quotient of 2^128 - 1 by 2^64 - 1 (the high word must stay below the
// divisor, so 2^127 - 1 here), and the divisions that need the estimate
// corrected.
TEST(Wide, KnownProductsAndQuotients)
{
    const std::uint64_t ones = ~std::uint64_t{0};
    EXPECT_EQ(arith128::mul(ones, ones), (u128{ones - 1, 1}));
    EXPECT_EQ(arith128::mul(std::uint64_t{1} << 32, std::uint64_t{1} << 32), (u128{1, 0}));
    EXPECT_EQ(arith128::mul(0xFFFFFFFF, 0xFFFFFFFF), (u128{0, 0xFFFFFFFE00000001}));
    EXPECT_EQ(arith128::mul(0, ones), (u128{0, 0}));
    const struct {
        u128 n;
        std::uint64_t d;
        std::uint64_t q;
        std::uint64_t r;
    } cases[] = {
        {{ones - 1, ones}, ones, ones, ones - 1},
        {{0, 100}, 7, 14, 2},
        {{1, 0}, 3, 0x5555555555555555, 1},
        {{0x7FFFFFFFFFFFFFFF, ones}, std::uint64_t{1} << 63, ones, 0x7FFFFFFFFFFFFFFF},
        {{0x8000000000000000, 0}, 0x8000000000000001, 0xFFFFFFFFFFFFFFFE, 2},
        {{0x00000000FFFFFFFF, 0xFFFFFFFF00000000}, 0x0000000100000000, 0xFFFFFFFFFFFFFFFF, 0},
    };
    for (const auto& c : cases) {
        std::uint64_t rem = 0;
        EXPECT_EQ(arith128::div(c.n, c.d, rem), c.q) << hex(c.n) << " / " << c.d;
        EXPECT_EQ(rem, c.r) << hex(c.n) << " % " << c.d;
    }
    EXPECT_EQ(arith128::shl(u128{0, 1}, 127), (u128{std::uint64_t{1} << 63, 0}));
    EXPECT_EQ(arith128::shr(u128{std::uint64_t{1} << 63, 0}, 127), (u128{0, 1}));
    EXPECT_EQ(arith128::add(u128{0, ones}, u128{0, 1}), (u128{1, 0}));
    EXPECT_EQ(arith128::sub(u128{1, 0}, u128{0, 1}), (u128{0, ones}));
    EXPECT_EQ(bit_length(u128{1, 0}), 65);
    EXPECT_EQ(bit_length(u128{}), 0);
}

// The division is checked against the product: q * d + r = n with r < d, and
// q * d does not exceed n, over random operands.
TEST(Wide, QuotientTimesDivisorPlusRemainderIsTheDividend)
{
    Words w(128);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t d = w.next() | (i % 2 == 0 ? std::uint64_t{1} << 63 : 1);
        const u128 n{w.next() % d, w.next()};
        std::uint64_t rem = 0;
        const std::uint64_t q = arith128::div(n, d, rem);
        ASSERT_LT(rem, d) << hex(n) << " / " << d;
        ASSERT_EQ(arith128::add(arith128::mul(q, d), u128{0, rem}), n) << hex(n) << " / " << d;
    }
}

// The division by a reciprocal gives the long division's quotient and
// remainder, at the ends of its range (the smallest and largest divisor, the
// largest dividend) and over random operands.
TEST(Wide, DivisionByReciprocalMatchesTheLongDivision)
{
    Words w(96);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t d = w.next() | (std::uint64_t{1} << 63);
        if (i % 8 == 1) {
            d = std::uint64_t{1} << 63;
        } else if (i % 8 == 2) {
            d = ~std::uint64_t{0};
        }
        u128 n{w.next() % d, w.next()};
        if (i % 4 == 3) {
            n = {d - 1, ~std::uint64_t{0} - (w.next() % 4)};
        }
        std::uint64_t rem = 0;
        std::uint64_t want_rem = 0;
        const std::uint64_t q = div_by_reciprocal(n, d, reciprocal(d), rem);
        ASSERT_EQ(q, arith128::div(n, d, want_rem)) << hex(n) << " / " << d;
        ASSERT_EQ(rem, want_rem) << hex(n) << " % " << d;
    }
}

#if defined(ZW_HAVE_NATIVE_128)
// Where the compiler has 128-bit integers, both implementations give the same
// bits for every operation.
TEST(Wide, PortableMatchesNative)
{
    Words w(64);
    for (int i = 0; i < 500000; ++i) {
        const std::uint64_t a = w.next();
        const std::uint64_t b = w.next();
        ASSERT_EQ(arith128_portable::mul(a, b), arith128_native::mul(a, b)) << a << " * " << b;
        const std::uint64_t d = b == 0 ? 1 : b;
        const u128 n{a % d, w.next()};
        std::uint64_t rem_p = 0;
        std::uint64_t rem_n = 0;
        const std::uint64_t q_p = arith128_portable::div(n, d, rem_p);
        const std::uint64_t q_n = arith128_native::div(n, d, rem_n);
        ASSERT_EQ(q_p, q_n) << hex(n) << " / " << d;
        ASSERT_EQ(rem_p, rem_n) << hex(n) << " % " << d;
        const u128 x{a, b};
        const u128 y{w.next(), w.next()};
        const int s = static_cast<int>(w.next() % 128);
        ASSERT_EQ(arith128_portable::shl(x, s), arith128_native::shl(x, s))
            << hex(x) << " << " << s;
        ASSERT_EQ(arith128_portable::shr(x, s), arith128_native::shr(x, s))
            << hex(x) << " >> " << s;
        ASSERT_EQ(arith128_portable::add(x, y), arith128_native::add(x, y))
            << hex(x) << " + " << hex(y);
        ASSERT_EQ(arith128_portable::sub(x, y), arith128_native::sub(x, y))
            << hex(x) << " - " << hex(y);
    }
}
#endif

} // namespace
