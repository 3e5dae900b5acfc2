#include "console/decimal.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using u128 = extended_wide;

// Beyond these decimal exponents the double result is fixed: a value of
// 10^309 or more rounds to infinity, one below 10^-325 to zero.
constexpr std::int64_t top_exp = 309;
constexpr std::int64_t bottom_exp = -325;
// Digits below 10^-1170 are only a sticky bit. Every value the rounding can
// land on, and every halfway point between two of them, from 10^-325 up, is a
// multiple of 2^-1144 and so of 10^-1144 (2^-n = 5^n * 10^-n): the digits
// further down can move the value within the interval between two such
// points, never onto or across one.
constexpr std::int64_t lowest_digit = -1170;
// Decimal exponents are clamped here; anything beyond is out of range anyway.
constexpr std::int64_t exp_limit = std::int64_t{1} << 40;

// Unsigned integers of any size, 32 bits a limb, least significant first, no
// leading zero limb.
using big = std::vector<std::uint32_t>;

void mul_add(big& v, std::uint32_t m, std::uint32_t add)
{
    std::uint64_t carry = add;
    for (std::uint32_t& limb : v) {
        const std::uint64_t t = std::uint64_t{limb} * m + carry;
        limb = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    if (carry != 0) {
        v.push_back(static_cast<std::uint32_t>(carry));
    }
}

void mul_pow5(big& v, std::int64_t n)
{
    constexpr std::uint32_t pow5_13 = 1220703125; // the largest power of 5 in a limb
    for (; n >= 13; n -= 13) {
        mul_add(v, pow5_13, 0);
    }
    std::uint32_t rest = 1;
    for (; n > 0; --n) {
        rest *= 5;
    }
    mul_add(v, rest, 0);
}

std::int64_t bit_length(const big& v)
{
    if (v.empty()) {
        return 0;
    }
    std::int64_t n = static_cast<std::int64_t>(v.size() - 1) * 32;
    for (std::uint32_t top = v.back(); top != 0; top >>= 1) {
        ++n;
    }
    return n;
}

void shift_left(big& v, std::int64_t bits)
{
    if (v.empty() || bits == 0) {
        return;
    }
    const auto limbs = static_cast<std::size_t>(bits / 32);
    const auto b = static_cast<unsigned>(bits % 32);
    if (b != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : v) {
            const std::uint32_t next = limb >> (32 - b);
            limb = (limb << b) | carry;
            carry = next;
        }
        if (carry != 0) {
            v.push_back(carry);
        }
    }
    v.insert(v.begin(), limbs, 0);
}

// v >> bits; true when a bit shifted out was set.
bool shift_right(big& v, std::int64_t bits)
{
    bool lost = false;
    const auto limbs = static_cast<std::size_t>(bits / 32);
    const auto b = static_cast<unsigned>(bits % 32);
    for (std::size_t i = 0; i < limbs && i < v.size(); ++i) {
        lost = lost || v[i] != 0;
    }
    v.erase(v.begin(),
            v.begin() + static_cast<std::ptrdiff_t>(limbs < v.size() ? limbs : v.size()));
    if (b != 0 && !v.empty()) {
        lost = lost || (v[0] & ((std::uint32_t{1} << b) - 1)) != 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::uint32_t high = i + 1 < v.size() ? v[i + 1] << (32 - b) : 0;
            v[i] = (v[i] >> b) | high;
        }
    }
    while (!v.empty() && v.back() == 0) {
        v.pop_back();
    }
    return lost;
}

int compare(const big& a, const big& b)
{
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

// a -= b, for a >= b.
void subtract(big& a, const big& b)
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t t = std::int64_t{a[i]} - borrow - (i < b.size() ? std::int64_t{b[i]} : 0);
        borrow = t < 0 ? 1 : 0;
        if (t < 0) {
            t += std::int64_t{1} << 32;
        }
        a[i] = static_cast<std::uint32_t>(t);
    }
    while (!a.empty() && a.back() == 0) {
        a.pop_back();
    }
}

// A value of at most 128 bits.
u128 to_wide(const big& v)
{
    u128 n = 0;
    for (std::size_t i = v.size(); i-- > 0;) {
        n = (n << 32) | v[i];
    }
    return n;
}

// The digits of the number, integer part and fraction as one sequence, and
// the decimal exponent of each.
struct digit_run {
    std::string_view int_part;
    std::string_view frac_part;
    std::int64_t exp10 = 0; // the written exponent, clamped

    std::size_t size() const { return int_part.size() + frac_part.size(); }
    char operator[](std::size_t i) const
    {
        return i < int_part.size() ? int_part[i] : frac_part[i - int_part.size()];
    }
    // The power of ten of digit i.
    std::int64_t position(std::size_t i) const
    {
        return static_cast<std::int64_t>(int_part.size()) - 1 - static_cast<std::int64_t>(i) +
               exp10;
    }
};

digit_run split(std::string_view text, bool& negative)
{
    std::size_t i = 0;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    digit_run run;
    std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    run.int_part = text.substr(start, i - start);
    if (i < text.size() && text[i] == '.') {
        start = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        run.frac_part = text.substr(start, i - start);
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            exp_negative = text[i] == '-';
            ++i;
        }
        std::int64_t e = 0;
        for (; i < text.size(); ++i) {
            e = e * 10 + (text[i] - '0');
            if (e > exp_limit) {
                e = exp_limit;
            }
        }
        run.exp10 = exp_negative ? -e : e;
    }
    return run;
}

// The digits first..last as an integer.
big digits_value(const digit_run& run, std::size_t first, std::size_t last)
{
    big v;
    std::uint32_t chunk = 0;
    std::uint32_t scale = 1;
    for (std::size_t i = first; i <= last; ++i) {
        chunk = chunk * 10 + static_cast<std::uint32_t>(run[i] - '0');
        scale *= 10;
        if (scale == 1000000000) {
            mul_add(v, scale, chunk);
            chunk = 0;
            scale = 1;
        }
    }
    mul_add(v, scale, chunk);
    while (!v.empty() && v.back() == 0) {
        v.pop_back();
    }
    return v;
}

// d * 10^k (plus, with sticky, something below one unit of its last digit)
// rounded once. The quotient or the product is brought to 66 bits: the 64
// kept, a guard bit and one more, so that any remainder or lost bit can
// stand as a sticky bit below them.
extended round_big(bool negative, big d, std::int64_t k, bool sticky)
{
    constexpr std::int64_t width = 66;
    if (k >= 0) {
        mul_pow5(d, k);
        // d * 5^k * 2^k, with d brought to `width` bits
        const std::int64_t excess = bit_length(d) - width;
        if (excess > 0) {
            sticky = shift_right(d, excess) || sticky;
        } else {
            shift_left(d, -excess);
        }
        return extended::round(negative, to_wide(d), k + excess, sticky);
    }
    // d / 10^j = d / 5^j * 2^-j, by a long division giving 66 or 67 bits.
    const std::int64_t j = -k;
    big divisor{1};
    mul_pow5(divisor, j);
    const std::int64_t s = width + bit_length(divisor) - bit_length(d);
    if (s >= 0) {
        shift_left(d, s);
    } else {
        shift_left(divisor, -s);
    }
    u128 q = 0;
    shift_left(divisor, width);
    for (std::int64_t bit = width; bit >= 0; --bit) {
        q <<= 1;
        if (compare(d, divisor) >= 0) {
            subtract(d, divisor);
            q |= 1;
        }
        shift_right(divisor, 1);
    }
    sticky = sticky || !d.empty();
    return extended::round(negative, q, -s - j, sticky);
}

} // namespace

extended decimal_to_extended(std::string_view text)
{
    bool negative = false;
    const digit_run run = split(text, negative);
    const std::size_t n = run.size();
    std::size_t first = 0;
    while (first < n && run[first] == '0') {
        ++first;
    }
    if (first == n) {
        return extended::from_integer(0, negative);
    }
    std::size_t last = n - 1;
    while (run[last] == '0') {
        --last;
    }
    const std::int64_t top = run.position(first) + 1; // the value is below 10^top
    if (top > top_exp) {
        return extended::infinity(negative);
    }
    if (top <= bottom_exp) {
        return extended::from_integer(0, negative);
    }
    const std::int64_t k = run.position(last);
    // Up to 19 digits times or divided by a power of ten up to 10^27: both
    // exact in the format (5^27 < 2^64), so the one operation rounds once.
    if (last - first < 19 && k >= -27 && k <= 27) {
        std::uint64_t d = 0;
        for (std::size_t i = first; i <= last; ++i) {
            d = d * 10 + static_cast<std::uint64_t>(run[i] - '0');
        }
        std::uint64_t pow5 = 1;
        for (std::int64_t i = 0; i < (k < 0 ? -k : k); ++i) {
            pow5 *= 5;
        }
        extended scale = extended::from_integer(pow5);
        scale.exp += static_cast<std::int32_t>(k < 0 ? -k : k);
        const extended value = extended::from_integer(d, negative);
        return k >= 0 ? value * scale : value / scale;
    }
    // The digits from 10^lowest_digit up, exactly; those below only as sticky.
    std::size_t kept = last;
    bool sticky = false;
    if (k < lowest_digit) {
        kept = first + static_cast<std::size_t>(run.position(first) - lowest_digit);
        sticky = true;
        while (run[kept] == '0') {
            --kept;
        }
    }
    return round_big(negative, digits_value(run, first, kept), run.position(kept), sticky);
}
