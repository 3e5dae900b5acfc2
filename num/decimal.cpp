#include "num/decimal.hpp"

#include "num/big.hpp"

#include <algorithm>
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
        return extended::round(negative, to_u128(d), k + excess, sticky);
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
    if constexpr (u128_division_in_hardware) {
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

// The digits at p, up to the first byte that is no digit or the end: the
// head takes every digit until it holds head_digits significant ones,
// leading zeros included, as they add nothing; with head_digits of them it is
// 10^(head_digits - 1) or more. The others count as digits and, in the tail,
// whether one is not zero.
template <bool keep> const char* decimal_scanner::digits(const char* p, const char* const end)
{
    constexpr std::uint64_t full_head = 1000000000000000000;
    static_assert(digit_count(full_head) == head_digits, "10^(head_digits - 1)");
    const char* const from = p;
    const char* last = nullptr; // the head's last digit, when in this run
    std::uint64_t head = head_;
    bool tail = tail_;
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
    head_ = head;
    tail_ = tail;
    const std::int64_t before = int_digits_ + frac_digits_;
    if (last != nullptr) {
        head_last_ = before + (last - from);
    }
    if constexpr (keep) {
        keep_digits(from, p);
    }
    (phase_ == phase::integer ? int_digits_ : frac_digits_) += p - from;
    return p;
}

// Keeps the significant digits among from..to while there is room; the rest
// only count as the sticky digit.
void decimal_scanner::keep_digits(const char* from, const char* const to)
{
    if (first_ < 0) {
        const char* const nonzero = std::find_if(from, to, [](char ch) { return ch != '0'; });
        if (nonzero == to) {
            return;
        }
        first_ = int_digits_ + frac_digits_ + (nonzero - from);
        from = nonzero;
    }
    const auto n = std::min(static_cast<std::size_t>(to - from), kept_digits - kept_);
    std::memcpy(keep_.data() + kept_, from, n);
    kept_ += n;
    if (!sticky_ && std::find_if(from + n, to, [](char ch) { return ch != '0'; }) != to) {
        sticky_ = true;
        keep_[kept_digits] = '1';
    }
}

// The grammar, resumed where the last piece left it: each phase takes what
// may follow it, and the first byte that cannot ends the number.
template <bool keep> std::size_t decimal_scanner::take(std::string_view piece)
{
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p != end && phase_ != phase::ended) {
        const char ch = *p;
        const bool digit = is_digit(ch);
        switch (phase_) {
        case phase::start:
            if (ch == '+' || ch == '-') {
                negative_ = ch == '-';
                phase_ = phase::sign;
                ++p;
                continue;
            }
            [[fallthrough]];
        case phase::sign:
            if (digit) {
                phase_ = phase::integer;
                p = digits<keep>(p, end);
            } else if (ch == '.') {
                // A lone point, with no digit on either side, is no number.
                phase_ = phase::point;
                ++p;
            } else {
                phase_ = phase::ended;
            }
            continue;
        case phase::integer:
            if (ch == '.') {
                phase_ = phase::fraction;
                p = digits<keep>(p + 1, end);
                continue;
            }
            [[fallthrough]];
        case phase::fraction:
            if (digit) { // a piece that begins within the digits
                p = digits<keep>(p, end);
                continue;
            }
            if (ch == 'e' || ch == 'E') {
                phase_ = phase::exp_mark;
                ++p;
            } else {
                accepted_ = true;
                phase_ = phase::ended;
            }
            continue;
        case phase::point:
            if (digit) {
                phase_ = phase::fraction;
                p = digits<keep>(p, end);
            } else {
                phase_ = phase::ended;
            }
            continue;
        case phase::exp_mark:
            if (ch == '+' || ch == '-') {
                exp_negative_ = ch == '-';
                phase_ = phase::exp_sign;
                ++p;
                continue;
            }
            [[fallthrough]];
        case phase::exp_sign:
        case phase::exponent:
            if (digit) {
                phase_ = phase::exponent;
                for (; p != end && is_digit(*p); ++p) {
                    exp_ = std::min(exp_ * 10 + (*p - '0'), exp_limit);
                }
            } else {
                // An "e" without its digits makes the whole no number.
                accepted_ = phase_ == phase::exponent;
                phase_ = phase::ended;
            }
            continue;
        case phase::ended: break;
        }
    }
    const auto taken = static_cast<std::size_t>(p - piece.data());
    length_ += taken;
    return taken;
}

std::size_t decimal_scanner::feed(std::string_view piece)
{
    return take<true>(piece);
}

// What the scan found, but for the digits that the conversion reads.
decimal decimal_scanner::fields() const
{
    const bool number = ended() ? accepted_
                                : phase_ == phase::integer || phase_ == phase::fraction ||
                                      phase_ == phase::exponent;
    if (!number) {
        return decimal{};
    }
    decimal d;
    d.length = length_;
    d.negative = negative_;
    d.head = head_;
    d.tail = tail_;
    d.exp10 = exp_negative_ ? -exp_ : exp_;
    if (head_ == 0) {
        // Only zeros: the power of ten of the last digit of the fraction.
        d.head_exp = d.exp10 - frac_digits_;
        d.top = d.head_exp;
        return d;
    }
    // The power of ten of the head's last digit, and the number of digits
    // from its first nonzero one.
    d.head_exp = int_digits_ - 1 - head_last_ + d.exp10;
    d.top = d.head_exp + digit_count(head_);
    return d;
}

decimal decimal_scanner::finish() const
{
    decimal d = fields();
    if (d.head == 0) {
        return d;
    }
    // The kept digits as an integer part, the sticky digit (a one just
    // below them) last.
    const std::size_t size = kept_ + (sticky_ ? 1 : 0);
    d.int_part = std::string_view(keep_.data(), size);
    d.exp10 += int_digits_ - 1 - first_ - static_cast<std::int64_t>(size - 1);
    return d;
}

decimal scan_decimal(std::string_view text)
{
    decimal_scanner scan;
    scan.take<false>(text);
    decimal d = scan.fields();
    if (d.length > 0) {
        // The digits where they are in the text, after the sign.
        const std::size_t int_start = scan.negative_ || text[0] == '+' ? 1 : 0;
        const auto int_size = static_cast<std::size_t>(scan.int_digits_);
        d.int_part = text.substr(int_start, int_size);
        if (int_start + int_size < text.size() && text[int_start + int_size] == '.') {
            d.frac_part =
                text.substr(int_start + int_size + 1, static_cast<std::size_t>(scan.frac_digits_));
        }
    }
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
