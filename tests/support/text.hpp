// Small checks on the text a program wrote, and texts for entries.
#pragma once

#include <string>

// How often `what` occurs in `text`, each occurrence counted from the end of
// the one before (so "aa" is once in "aaa").
inline std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}

// The decimal digits of `digits` times 5^n.
inline std::string times_five(std::string digits, int n)
{
    for (int k = 0; k < n; ++k) {
        int carry = 0;
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            const int d = (*it - '0') * 5 + carry;
            *it = static_cast<char>('0' + d % 10);
            carry = d / 10;
        }
        if (carry > 0) {
            digits.insert(digits.begin(), static_cast<char>('0' + carry));
        }
    }
    return digits;
}
