#include "console/number.hpp"

#include "console/decimal.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

bool is_digit(char ch)
{
    return ch >= '0' && ch <= '9';
}

std::size_t skip_digits(std::string_view text, std::size_t i)
{
    while (i < text.size() && is_digit(text[i])) {
        ++i;
    }
    return i;
}

} // namespace

std::size_t scan_number(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const std::size_t int_end = skip_digits(text, i);
    std::size_t digits = int_end - i;
    i = int_end;
    if (i < text.size() && text[i] == '.') {
        const std::size_t frac_end = skip_digits(text, i + 1);
        digits += frac_end - (i + 1);
        // A point with no digit on either side cannot continue a number.
        if (digits > 0) {
            i = frac_end;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
            ++e;
        }
        const std::size_t exp_end = skip_digits(text, e);
        if (exp_end == e) {
            return 0;
        }
        i = exp_end;
    }
    return i;
}

bool convert_number(std::string_view accepted, double& v)
{
    // The full decimal value is rounded once to the extended format, then to
    // double; no locale is involved.
    const double narrow = to_double(decimal_to_extended(accepted));
    if (std::isinf(narrow)) {
        return false;
    }
    v = narrow;
    return true;
}

namespace {

__extension__ typedef unsigned __int128 wide_uint;

constexpr std::array<wide_uint, 23> powers_of_ten = [] {
    std::array<wide_uint, 23> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) {
        p[i] = p[i - 1] * 10;
    }
    return p;
}();

// The six significant digits of `mag` (> 0) as an integer from 100000 to
// 999999, rounded to nearest (to even on a tie) from the exact binary value,
// and the decimal exponent of the first digit. A normal double is m / 2^s
// with an integer m below 2^53; times a power of ten up to 10^22 it is still
// exact in 128 bits, which covers values from 1e-17 up to 1e6. False outside.
bool six_digits(double mag, std::uint32_t& digits, int& exponent)
{
    const auto bits = std::bit_cast<std::uint64_t>(mag);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0 || biased == 0x7ff) {
        return false;
    }
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int s = 1075 - biased;
    // floor(log10(2^e)) for the binary exponent e; the value's decimal
    // exponent is that or one more.
    const int low = ((biased - 1023) * 78913) >> 18;
    for (int x = low; x <= low + 1; ++x) {
        if (x < -17 || x > 5 || s <= 0 || s >= 128) {
            return false;
        }
        const wide_uint scaled = wide_uint{m} * powers_of_ten[static_cast<std::size_t>(5 - x)];
        const wide_uint whole = scaled >> s;
        if (whole >= 1000000) {
            continue;
        }
        if (whole < 100000) {
            return false;
        }
        const wide_uint rest = scaled & ((wide_uint{1} << s) - 1);
        const wide_uint half = wide_uint{1} << (s - 1);
        auto n = static_cast<std::uint32_t>(whole);
        if (rest > half || (rest == half && (n & 1) != 0)) {
            ++n;
        }
        if (n == 1000000) {
            n = 100000; // rounded up to the next power of ten
            ++x;
        }
        digits = n;
        exponent = x;
        return true;
    }
    return false;
}

} // namespace

char* format_number(double v, char* out)
{
    if (v == 0) {
        *out = '0'; // no sign on a negative zero
        return out + 1;
    }
    std::uint32_t six = 0;
    int x = 0;
    if (!six_digits(std::fabs(v), six, x)) {
        // The general format with precision 6 is printf's "%.6g", without its
        // locale and its format parsing.
        return std::to_chars(out, out + number_chars, v, std::chars_format::general, 6).ptr;
    }
    char digits[6];
    for (int i = 5; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + six % 10);
        six /= 10;
    }
    int n = 6;
    while (n > 1 && digits[n - 1] == '0') {
        --n;
    }
    if (v < 0) {
        *out++ = '-';
    }
    if (x < -4 || x > 5) {
        *out++ = digits[0];
        if (n > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + n, out);
        }
        *out++ = 'e';
        *out++ = x < 0 ? '-' : '+';
        const int e = x < 0 ? -x : x; // below 100: six_digits stops at 1e-17
        *out++ = static_cast<char>('0' + e / 10 % 10);
        *out++ = static_cast<char>('0' + e % 10);
    } else if (x < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -x - 1, '0');
        out = std::copy(digits, digits + n, out);
    } else {
        const int whole = x + 1;
        if (n <= whole) {
            out = std::copy(digits, digits + n, out);
            out = std::fill_n(out, whole - n, '0');
        } else {
            out = std::copy(digits, digits + whole, out);
            *out++ = '.';
            out = std::copy(digits + whole, digits + n, out);
        }
    }
    return out;
}

std::string format_number(double v)
{
    char text[number_chars];
    return std::string(text, format_number(v, text));
}
