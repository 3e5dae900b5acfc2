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
// The scan of a whole text keeps its state in registers only where every
// step of it is inlined into scan_decimal.
#if defined(__GNUC__)
#define ZW_SCAN_INLINE [[gnu::always_inline]] inline
#else
#define ZW_SCAN_INLINE inline
#endif

ZW_SCAN_INLINE bool eight_digits(const char* p, std::uint64_t& v)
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

using decimal_detail::kept_digits;
using decimal_detail::scan_state;
using phase = scan_state::phase;

// Keeps the significant digits among from..to while there is room; the rest
// only count as the sticky digit.
void keep_digits(const scan_state& s, kept_digits& k, const char* from, const char* const to)
{
    if (k.first < 0) {
        const char* const nonzero = std::find_if(from, to, [](char ch) { return ch != '0'; });
        if (nonzero == to) {
            return;
        }
        k.first = s.int_digits + s.frac_digits + (nonzero - from);
        from = nonzero;
    }
    const auto n = std::min(static_cast<std::size_t>(to - from), kept_digits::room - k.size);
    std::memcpy(k.digits.data() + k.size, from, n);
    k.size += n;
    if (!k.sticky && std::find_if(from + n, to, [](char ch) { return ch != '0'; }) != to) {
        k.sticky = true;
        k.digits[kept_digits::room] = '1';
    }
}

// The digits at p, up to the first byte that is no digit or the end: the
// head takes every digit until it holds head_digits significant ones,
// leading zeros included, as they add nothing; with head_digits of them it is
// 10^(head_digits - 1) or more. The others count as digits and, in the tail,
// whether one is not zero. Kept in `k` as well, when it is given.
template <bool keep>
ZW_SCAN_INLINE const char* scan_digits(scan_state& s, kept_digits* k, const char* p,
                                       const char* const end)
{
    constexpr std::uint64_t full_head = 1000000000000000000;
    static_assert(digit_count(full_head) == head_digits, "10^(head_digits - 1)");
    const char* const from = p;
    const char* last = nullptr; // the head's last digit, when in this run
    std::uint64_t head = s.head;
    bool tail = s.tail;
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
    s.head = head;
    s.tail = tail;
    if (last != nullptr) {
        s.head_last = s.int_digits + s.frac_digits + (last - from);
    }
    if constexpr (keep) {
        keep_digits(s, *k, from, p);
    }
    if (s.at == phase::integer) {
        s.int_digits += p - from;
    } else {
        s.frac_digits += p - from;
    }
    return p;
}

// The grammar, in the order of a number's parts, entered at the part where
// the last piece left it: each part takes what may follow it, and the first
// byte that cannot ends the number. A piece that runs out leaves the scan in
// the part it reached.
template <bool keep>
ZW_SCAN_INLINE std::size_t scan_piece(scan_state& s, kept_digits* k, std::string_view piece)
{
    const char* const begin = piece.data();
    const char* const end = begin + piece.size();
    const char* p = begin;
    const auto taken = [&] {
        const auto n = static_cast<std::size_t>(p - begin);
        s.length += n;
        return n;
    };
    // The number ends before p; `number`: what came before was one.
    const auto ends = [&](bool number) {
        s.accepted = number;
        s.at = phase::ended;
        return taken();
    };
    switch (s.at) {
    case phase::start:
        if (p == end) {
            return taken();
        }
        if (*p == '+' || *p == '-') {
            s.sign = true;
            s.negative = *p == '-';
            ++p;
        }
        s.at = phase::sign;
        [[fallthrough]];
    case phase::sign:
        if (p == end) {
            return taken();
        }
        if (is_digit(*p)) {
            s.at = phase::integer;
        } else if (*p == '.') {
            // A lone point, with no digit on either side, is no number.
            s.at = phase::point;
            s.point = true;
            ++p;
        } else {
            return ends(false);
        }
        [[fallthrough]];
    case phase::integer:
        if (s.at == phase::integer) {
            p = scan_digits<keep>(s, k, p, end);
            if (p == end) {
                return taken();
            }
            if (*p != '.') {
                if (*p != 'e' && *p != 'E') {
                    return ends(true);
                }
                s.at = phase::exp_mark;
                ++p;
            } else {
                s.at = phase::fraction;
                s.point = true;
                ++p;
            }
        }
        [[fallthrough]];
    case phase::point:
        if (s.at == phase::point) {
            if (p == end) {
                return taken();
            }
            if (!is_digit(*p)) {
                return ends(false);
            }
            s.at = phase::fraction;
        }
        [[fallthrough]];
    case phase::fraction:
        if (s.at == phase::fraction) {
            p = scan_digits<keep>(s, k, p, end);
            if (p == end) {
                return taken();
            }
            if (*p != 'e' && *p != 'E') {
                return ends(true);
            }
            s.at = phase::exp_mark;
            ++p;
        }
        [[fallthrough]];
    case phase::exp_mark:
        if (p == end) {
            return taken();
        }
        if (*p == '+' || *p == '-') {
            s.exp_negative = *p == '-';
            ++p;
        }
        s.at = phase::exp_sign;
        [[fallthrough]];
    case phase::exp_sign:
        if (p == end) {
            return taken();
        }
        // An "e" without its digits makes the whole no number.
        if (!is_digit(*p)) {
            return ends(false);
        }
        s.at = phase::exponent;
        [[fallthrough]];
    case phase::exponent:
        for (; p != end && is_digit(*p); ++p) {
            s.exp = std::min(s.exp * 10 + (*p - '0'), exp_limit);
        }
        if (p == end) {
            return taken();
        }
        return ends(true);
    case phase::ended: break;
    }
    return 0;
}

// What the scan found, but for the digits that the conversion reads, into
// `d`, which is as a decimal{} is; nothing when no number was found.
ZW_SCAN_INLINE void scan_fields(const scan_state& s, decimal& d)
{
    const bool number = s.at == phase::ended ? s.accepted
                                             : s.at == phase::integer || s.at == phase::fraction ||
                                                   s.at == phase::exponent;
    if (!number) {
        return;
    }
    d.length = s.length;
    d.negative = s.negative;
    d.head = s.head;
    d.tail = s.tail;
    d.exp10 = s.exp_negative ? -s.exp : s.exp;
    if (s.head == 0) {
        // Only zeros: the power of ten of the last digit of the fraction.
        d.head_exp = d.exp10 - s.frac_digits;
        d.top = d.head_exp;
        return;
    }
    // The power of ten of the head's last digit, and the number of digits
    // from its first nonzero one.
    d.head_exp = s.int_digits - 1 - s.head_last + d.exp10;
    d.top = d.head_exp + digit_count(s.head);
}

} // namespace

std::size_t decimal_scanner::feed(std::string_view piece)
{
    return scan_piece<true>(state_, &kept_, piece);
}

decimal decimal_scanner::finish() const
{
    decimal d;
    scan_fields(state_, d);
    if (d.head == 0) {
        return d;
    }
    // The kept digits as an integer part, the sticky digit (a one just
    // below them) last.
    const std::size_t size = kept_.size + (kept_.sticky ? 1 : 0);
    d.int_part = std::string_view(kept_.digits.data(), size);
    d.exp10 += state_.int_digits - 1 - kept_.first - static_cast<std::int64_t>(size - 1);
    return d;
}

decimal scan_decimal(std::string_view text)
{
    scan_state s;
    scan_piece<false>(s, nullptr, text);
    decimal d;
    scan_fields(s, d);
    if (d.length > 0) {
        // The digits where they are in the text, after the sign.
        const char* const int_start = text.data() + (s.sign ? 1 : 0);
        const auto int_size = static_cast<std::size_t>(s.int_digits);
        d.int_part = std::string_view(int_start, int_size);
        if (s.point) {
            d.frac_part =
                std::string_view(int_start + int_size + 1, static_cast<std::size_t>(s.frac_digits));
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
