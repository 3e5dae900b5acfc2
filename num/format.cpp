#include "num/format.hpp"

#include "num/big.hpp"
#include "num/bits.hpp"
#include "num/log10.hpp"
#include "num/round.hpp"
#include "num/u128.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace num {

namespace {

// "00" to "99".
constexpr std::array<char, 200> pairs = [] {
    std::array<char, 200> p{};
    for (std::size_t i = 0; i < 100; ++i) {
        p[2 * i] = static_cast<char>('0' + i / 10);
        p[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return p;
}();

// Two digits of n, 0 to 99, at p.
void write_pair(char* p, std::uint32_t n)
{
    std::memcpy(p, pairs.data() + std::size_t{2} * n, 2);
}

// The six digits of n, 100000 to 999999, at p, by pairs.
void write_six(char* p, std::uint32_t n)
{
    write_pair(p, n / 10000);
    write_pair(p + 2, n / 100 % 100);
    write_pair(p + 4, n % 100);
}

// 5^k for k up to 27, the largest power of five below 2^63.
constexpr std::array<std::uint64_t, 28> powers_of_five = [] {
    std::array<std::uint64_t, 28> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) {
        p[i] = p[i - 1] * 5;
    }
    return p;
}();

// An integer part and its dropped bits (round.hpp's `rest`).
struct Scaled {
    std::uint64_t whole = 0;
    std::uint64_t rest = 0;
    bool fits = true;
};

// Those of m * 5^j * 2^t, for 0 <= j <= 27, in 128 bits; not `fits` when the
// value does not fit them.
Scaled scale_wide(std::uint64_t m, int j, std::int64_t t)
{
    const u128 p = arith128::mul(m, powers_of_five[static_cast<std::size_t>(j)]);
    if (t >= 0) {
        if (p.high != 0 || t >= 64 || (t > 0 && (p.low >> (64 - t)) != 0)) {
            return {0, 0, false};
        }
        return {p.low << t, 0, true};
    }
    if (t <= -128) {
        return {0, 0, false};
    }
    const auto s = static_cast<int>(-t);
    const u128 kept = arith128::shr(p, s);
    if (kept.high != 0) {
        return {0, 0, false};
    }
    const u128 dropped = arith128::shl(p, 128 - s);
    return {kept.low, dropped.high | (dropped.low != 0 ? 1 : 0), true};
}

// The same for any j and t, in integers of any size: (m * 5^j * 2^t), or
// m * 2^t / 5^-j, by a long division. Its integer part is below 2^24.
Scaled scale_big(std::uint64_t m, int j, std::int64_t t)
{
    big numerator{static_cast<std::uint32_t>(m)};
    if ((m >> 32) != 0) {
        numerator.push_back(static_cast<std::uint32_t>(m >> 32));
    }
    big den{1};
    if (j >= 0) {
        mul_pow5(numerator, j);
    } else {
        mul_pow5(den, -j);
    }
    if (t >= 0) {
        shift_left(numerator, t);
    } else {
        shift_left(den, -t);
    }
    const std::uint64_t whole = divide(numerator, den, 24).low;
    return {whole, remainder_rest(numerator, den), true};
}

// The six significant digits of `mag` (finite, above 0) as an integer from
// 100000 to 999999, rounded to nearest, ties to even, from the exact binary
// value m * 2^q, and the decimal exponent x of the first digit: the integer
// part of mag * 10^(5 - x) and the bits below it.
void six_digits(double mag, std::uint32_t& digits, int& exponent)
{
    const std::uint64_t bits = double_bits(mag);
    const auto biased = static_cast<int>(bits >> 52);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int q = -1074;
    if (biased != 0) {
        m |= std::uint64_t{1} << 52;
        q = biased - 1075;
    }
    // The decimal exponent of 2^e, e the binary exponent of the leading bit;
    // the value's is that or one more. The integer part for the lower one is
    // from 10^5 up to below 10^7; at 10^6 or more the exponent is the higher
    // one, and a tenth of it, the last digit joining the dropped part, is the
    // integer part for that.
    int x = floor_log10_pow2(63 - std::countl_zero(m) + q);
    const int j = 5 - x;
    const std::int64_t t = std::int64_t{q} + j;
    Scaled scaled{0, 0, false};
    if (j >= 0 && j <= 27) {
        scaled = scale_wide(m, j, t);
    }
    if (!scaled.fits) {
        scaled = scale_big(m, j, t);
    }
    std::uint64_t whole = scaled.whole;
    std::uint64_t rest = scaled.rest;
    if (whole >= 1000000) {
        const std::uint64_t last = whole % 10;
        whole /= 10;
        ++x;
        // The tenth's dropped part is (last + the old one) / 10 against half.
        rest = last > 5 || (last == 5 && rest != 0) ? half_unit | 1
               : last == 5                          ? half_unit
               : last != 0 || rest != 0             ? 1
                                                    : 0;
    }
    auto n = static_cast<std::uint32_t>(round_nearest_even(whole, rest));
    if (n == 1000000) {
        n = 100000; // rounded up to the next power of ten
        ++x;
    }
    digits = n;
    exponent = x;
}

} // namespace

char* format_number(double v, char* out)
{
    if (v == 0) {
        *out = '0'; // no sign on a negative zero
        return out + 1;
    }
    if (v < 0) {
        *out++ = '-';
    }
    std::uint32_t six = 0;
    int x = 0;
    six_digits(v < 0 ? -v : v, six, x);
    // How many digits are left without the trailing zeros.
    int n = 6;
    for (std::uint32_t rest = six; rest % 10 == 0; rest /= 10) {
        --n;
    }
    // Each form writes the six digits and other pieces of fixed size, all
    // within number_chars, and ends where its text ends: the digits past n
    // are the zeros dropped.
    if (x < -4 || x > 5) {
        write_six(out + 1, six);
        out[0] = out[1];
        out[1] = '.';
        out += n > 1 ? n + 1 : 1;
        *out++ = 'e';
        *out++ = x < 0 ? '-' : '+';
        const int e = x < 0 ? -x : x;
        if (e >= 100) {
            *out++ = static_cast<char>('0' + e / 100);
        }
        write_pair(out, static_cast<std::uint32_t>(e % 100));
        return out + 2;
    }
    if (x < 0) {
        constexpr std::array<char, 5> lead{'0', '.', '0', '0', '0'};
        std::memcpy(out, lead.data(), lead.size());
        const int zeros = -x - 1;
        write_six(out + 2 + zeros, six);
        return out + 2 + zeros + n;
    }
    const int whole = x + 1;
    write_six(out, six);
    if (n <= whole) {
        return out + whole;
    }
    for (int k = n; k > whole; --k) {
        out[k] = out[k - 1]; // the digits after the point up by one
    }
    out[whole] = '.';
    return out + n + 1;
}

} // namespace num
