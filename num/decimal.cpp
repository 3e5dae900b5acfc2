#include "num/decimal.hpp"

#include "num/big.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace num {

namespace {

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
// Written exponents are clamped here; anything beyond is out of range anyway.
constexpr std::int64_t exp_limit = std::int64_t{1} << 40;
constexpr int head_digits = 19;

bool is_digit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// True when the eight characters at p are all digits, with their value in v:
// each byte less '0' must be 0 to 9, so neither it nor it plus 6 reaches 16.
// The pairs, then the fours, are combined by multiplication.
bool eight_digits(const char* p, std::uint64_t& v)
{
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, p, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) {
        bytes = __builtin_bswap64(bytes); // the first character in the lowest byte
    }
    constexpr std::uint64_t ones = 0x0101010101010101;
    const std::uint64_t d = bytes - 0x30 * ones;
    if (((d | (d + 6 * ones)) & (0xF0 * ones)) != 0) {
        return false;
    }
    // d holds the digits, the first in the lowest byte.
    const std::uint64_t pairs = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FF;
    const std::uint64_t fours = (pairs * 100 + (pairs >> 16)) & 0x0000FFFF0000FFFF;
    v = (fours * 10000 + (fours >> 32)) & 0xFFFFFFFF;
    return true;
}

// 10^k for k up to 19, the largest power of ten below 2^64.
constexpr std::array<std::uint64_t, 20> powers_of_ten_64 = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t k = 1; k < p.size(); ++k) {
        p[k] = p[k - 1] * 10;
    }
    return p;
}();

// The number of decimal digits of n above 0: from its bit length, 1233 / 2^12
// being a little above log10(2), a count that is right or one short.
constexpr int digit_count(std::uint64_t n)
{
    const int estimate = ((64 - std::countl_zero(n)) * 1233) >> 12;
    return estimate + (n >= powers_of_ten_64[static_cast<std::size_t>(estimate)] ? 1 : 0);
}

// 5^k for k up to 27, exact in the format (5^27 < 2^64), times 2^k: 10^k.
constexpr int exact_powers = 28;
constexpr std::array<extended, exact_powers> powers_of_ten = [] {
    std::array<extended, exact_powers> p{};
    std::uint64_t pow5 = 1;
    for (int k = 0; k < exact_powers; ++k) {
        p[static_cast<std::size_t>(k)] = extended::from_integer(pow5);
        p[static_cast<std::size_t>(k)].exp += k;
        pow5 *= 5;
    }
    return p;
}();

// The reciprocals of their significands, for the quotients by them.
constexpr std::array<std::uint64_t, exact_powers> reciprocals_of_ten = [] {
    std::array<std::uint64_t, exact_powers> r{};
    for (std::size_t k = 0; k < r.size(); ++k) {
        r[k] = reciprocal(powers_of_ten[k].sig);
    }
    return r;
}();

// The digits of the number, integer part and fraction as one sequence, and
// the decimal exponent of each.
struct digit_run {
    std::string_view int_part;
    std::string_view frac_part;
    std::int64_t exp10 = 0;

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
        const std::int64_t excess = big_bit_length(d) - width;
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
    const std::int64_t s = width + big_bit_length(divisor) - big_bit_length(d);
    if (s >= 0) {
        shift_left(d, s);
    } else {
        shift_left(divisor, -s);
    }
    const u128 q = divide(d, divisor, width);
    sticky = sticky || !d.empty();
    return extended::round(negative, q, -s - j, sticky);
}

// The common entry: up to 19 digits, not all zeros, times or divided by a
// power of ten up to 10^27.
inline bool is_short(const decimal& d)
{
    return d.head != 0 && !d.tail && d.head_exp > -exact_powers && d.head_exp < exact_powers;
}

// Its value: the digits and the power of ten are both exact in the format,
// so the one operation rounds once.
inline extended short_value(const decimal& d)
{
    const int lead = std::countl_zero(d.head);
    const extended value = extended_detail::make(d.negative, 63 - lead, d.head << lead);
    const std::int64_t k = d.head_exp;
    if (k == 0) {
        return value;
    }
    const auto j = static_cast<std::size_t>(k < 0 ? -k : k);
    const extended& scale = powers_of_ten[j];
    if (k > 0) {
        return value * scale;
    }
    if constexpr (wide_division_in_hardware) {
        return value / scale;
    }
    return extended_detail::finite_quotient(value, scale, [&](const u128& n, std::uint64_t& rem) {
        return div_by_reciprocal(n, scale.sig, reciprocals_of_ten[j], rem);
    });
}

// Every digit, exactly from 10^lowest_digit up and only as a sticky bit below.
extended convert_all_digits(const decimal& d)
{
    const digit_run run{d.int_part, d.frac_part, d.exp10};
    const std::size_t n = run.size();
    std::size_t first = 0;
    while (run[first] == '0') {
        ++first;
    }
    std::size_t last = n - 1;
    while (run[last] == '0') {
        --last;
    }
    std::size_t kept = last;
    bool sticky = false;
    if (run.position(last) < lowest_digit) {
        kept = first + static_cast<std::size_t>(run.position(first) - lowest_digit);
        sticky = true;
        while (run[kept] == '0') {
            --kept;
        }
    }
    return round_big(d.negative, digits_value(run, first, kept), run.position(kept), sticky);
}

} // namespace

decimal scan_decimal(std::string_view text)
{
    decimal d;
    const std::size_t n = text.size();
    std::size_t i = 0;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        d.negative = text[i] == '-';
        ++i;
    }
    // One digit loop, run over the integer part and over the fraction alike.
    // The head takes every digit until it holds head_digits significant ones,
    // leading zeros included, as they add nothing; with head_digits of them
    // it is 10^(head_digits - 1) or more.
    constexpr std::uint64_t full_head = 1000000000000000000;
    static_assert(digit_count(full_head) == head_digits, "10^(head_digits - 1)");
    std::uint64_t head = 0;
    const char* last = nullptr; // the head's last digit
    bool tail = false;
    const char* const end = text.data() + n;
    const auto digits = [&](const char* p) {
        // Eight digits at once while the head takes every one of them: below
        // 10^11 before them, so below 10^18 before the last.
        std::uint64_t eight = 0;
        while (head < 100000000000 && end - p >= 8 && eight_digits(p, eight)) {
            head = head * 100000000 + eight;
            p += 8;
            last = p - 1;
        }
        for (; p != end; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9) {
                break;
            }
            if (head < full_head) {
                head = head * 10 + digit;
                last = p;
            } else {
                tail = tail || digit != 0;
            }
        }
        return p;
    };
    const char* const int_start = text.data() + i;
    const char* const int_end = digits(int_start);
    const char* stop = int_end;
    d.int_part = std::string_view(int_start, static_cast<std::size_t>(int_end - int_start));
    if (int_end != end && *int_end == '.') {
        stop = digits(int_end + 1);
        d.frac_part = std::string_view(int_end + 1, static_cast<std::size_t>(stop - int_end - 1));
    }
    i = static_cast<std::size_t>(stop - text.data());
    // A lone point, with no digit on either side, is no number.
    if (d.int_part.empty() && d.frac_part.empty()) {
        return decimal{};
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool exp_negative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            exp_negative = text[j] == '-';
            ++j;
        }
        const std::size_t exp_start = j;
        std::int64_t e = 0;
        for (; j < n && is_digit(text[j]); ++j) {
            e = e * 10 + (text[j] - '0');
            if (e > exp_limit) {
                e = exp_limit;
            }
        }
        if (j == exp_start) {
            return decimal{};
        }
        d.exp10 = exp_negative ? -e : e;
        i = j;
    }
    d.length = i;
    d.head = head;
    d.tail = tail;
    if (head == 0) {
        // Only zeros: the power of ten of the last digit of the fraction.
        d.head_exp = d.exp10 - static_cast<std::int64_t>(d.frac_part.size());
        d.top = d.head_exp;
        return d;
    }
    // The power of ten of the head's last digit, and the number of digits
    // from its first nonzero one.
    const std::int64_t from_point = int_end - last; // 1 for the integer part's last digit
    d.head_exp = (from_point > 0 ? from_point - 1 : from_point) + d.exp10;
    d.top = d.head_exp + digit_count(head);
    return d;
}

extended decimal_to_extended(const decimal& d)
{
    if (d.head == 0) {
        return extended::from_integer(0, d.negative);
    }
    if (d.top > top_exp) {
        return extended::infinity(d.negative);
    }
    if (d.top <= bottom_exp) {
        return extended::from_integer(0, d.negative);
    }
    if (is_short(d)) {
        return short_value(d);
    }
    return convert_all_digits(d);
}

// The common entry goes straight from the scan to the double: its value lies
// within 10^-27 to 10^47, far inside the double range.
bool decimal_to_double(const decimal& d, double& v)
{
    if (is_short(d)) {
        const extended r = short_value(d);
        return extended_detail::narrow(r.negative, r.exp, r.sig, v);
    }
    return to_double_in_range(decimal_to_extended(d), v);
}

} // namespace num
