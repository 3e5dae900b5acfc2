#include "num/big.hpp"

#include "num/round.hpp"

#include <cstddef>

namespace num {

void mul_add(big& v, std::uint32_t m, std::uint32_t add)
{
    std::uint64_t carry = add;
    for (std::uint32_t& limb : v) {
        // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 is below 2^64.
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
    // At most 12 factors remain, and 5^12 fits a limb. For n = 30, two rounds of 5^13 leave 5^4 =
    // 625.
    std::uint32_t rest = 1;
    for (; n > 0; --n) {
        rest *= 5;
    }
    mul_add(v, rest, 0);
}

std::int64_t big_bit_length(const big& v)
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
    // A shift by 32 - b would be undefined for b = 0, so whole-limb shifts skip this loop.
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
            // Going upwards, v[i + 1] still holds its unshifted bits here.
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

void subtract(big& a, const big& b)
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The lowest possible t is -2^32, so adding 2^32 once is enough.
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

u128 to_u128(const big& v)
{
    u128 n;
    for (std::size_t i = v.size(); i-- > 0;) {
        n = arith128::shl(n, 32);
        n.low |= v[i];
    }
    return n;
}

u128 divide(big& n, big d, int bits)
{
    u128 q;
    shift_left(d, bits);
    for (int bit = bits; bit >= 0; --bit) {
        q = arith128::shl(q, 1);
        if (compare(n, d) >= 0) {
            subtract(n, d);
            q.low |= 1;
        }
        shift_right(d, 1);
    }
    return q;
}

std::uint64_t remainder_rest(const big& rem, const big& d)
{
    // Doubling the remainder compares it with half of d exactly, even for odd d: for 2 of 5, 4 < 5
    // is below half.
    big twice = rem;
    shift_left(twice, 1);
    return quotient_rest(rem.empty(), compare(twice, d));
}

} // namespace num
