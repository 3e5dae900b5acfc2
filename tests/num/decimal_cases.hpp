// What the tests of the number reader share: the value of an entry read whole,
// and the exact decimal of a binary value, also nudged just above it.
#pragma once

#include "num/decimal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The tests name the arithmetic's types and functions without their namespace.
using namespace num;

// The value of an entry the scan takes whole.
inline bool convert_number(const std::string& text, double& v)
{
    const decimal d = scan_decimal(text);
    EXPECT_EQ(d.length, text.size()) << text.substr(0, 40);
    return decimal_to_double(d, v);
}

using chunks = std::vector<std::uint32_t>; // base 10^9, least significant first

inline chunks to_chunks(std::uint64_t n)
{
    chunks c;
    do {
        c.push_back(static_cast<std::uint32_t>(n % 1000000000));
        n /= 1000000000;
    } while (n != 0);
    return c;
}

inline void multiply(chunks& c, std::uint32_t factor, int times)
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
inline std::string exact_decimal(std::uint64_t high, std::uint64_t low, int e)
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
inline std::string nudged_up(const std::string& exact)
{
    const std::size_t e = exact.find('e');
    if (e == std::string::npos) {
        return exact + "." + std::string(1300, '0') + "1";
    }
    return exact.substr(0, e) + std::string(1300, '0') + "1e-" +
           std::to_string(std::stol(exact.substr(e + 2)) + 1301);
}
