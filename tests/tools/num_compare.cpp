// The element functions, the number reader, the formatter and the display
// scaling of this tree against those of a reference tree, on millions of
// random and adversarial inputs: every stored bit, every fault recorded, every
// scanned field and every character must agree. Built and run by
// num_compare.sh; prints the number of cases of each kind and exits 1 at the
// first difference.
//
//   num_compare [CASES_PER_KIND] [SEED]
#include "calc/elements.hpp"
#include "num/bits.hpp"
#include "num/decimal.hpp"
#include "num/extended.hpp"
#include "num/fault.hpp"
#include "num/format.hpp"
#include "num/scaled.hpp"

#include "num_compare_ref.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// The one source of randomness, seeded in main. Every case depends on all draws before it, so one
// draw more or less anywhere changes all later inputs for the same seed.
std::mt19937_64 rng;

// Comparing bits instead of values tells 0.0 from -0.0 and lets two NaNs of the same pattern count
// as equal, which == would not.
std::uint64_t bits_of(double v)
{
    return num::double_bits(v);
}

// Reads and clears in one step, so that a fault is charged to the case that caused it. Call it
// after each computation of this tree, before the next one starts.
unsigned take_faults()
{
    const unsigned f = num::recorded_faults();
    num::clear_faults();
    return f;
}

[[noreturn]] void differ(const char* what, const std::string& detail)
{
    std::printf("DIFFERENT %s: %s\n", what, detail.c_str());
    std::exit(1);
}

// 17 significant digits are enough to identify a finite double; the bits beside them also show
// which NaN it is.
std::string show(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (%016llx)", v,
                  static_cast<unsigned long long>(bits_of(v)));
    return text;
}

double uniform(double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(rng);
}

// A double from random bits: every exponent, subnormals, zeros, infinities, NaN.
double any_double()
{
    return num::bits_to_double(rng());
}

// A finite double of random bits.
double any_finite()
{
    // Draws again on infinity and NaN, which are one exponent pattern in 2048, so a second round
    // is rare and the finite patterns stay equally likely.
    for (;;) {
        const double v = any_double();
        if (std::isfinite(v)) {
            return v;
        }
    }
}

// Audio-band values with 17 digits, as a script gives them, or their close
// neighbours, or any double at all.
double frequency()
{
    // One draw in eight takes any bits, and one takes an exponent from -1075 to 1024, which
    // reaches past both ends: the smallest become subnormal or zero, the largest infinite. The
    // rest are spread evenly by ratio from 20 to 20000.
    switch (rng() % 8) {
    case 0: return any_double();
    case 1: return std::ldexp(uniform(1, 2), static_cast<int>(rng() % 2100) - 1075);
    default: return 20 * std::pow(1000.0, uniform(0, 1));
    }
}

// A second cut-off for f, mostly a little or far above it. The order is not guaranteed: case 3 is
// drawn without regard to f, and f itself may be negative, infinite or NaN.
double above(double f)
{
    switch (rng() % 6) {
    case 0: return std::nextafter(f, INFINITY); // the closest cut-offs
    case 1: {
        double g = f;
        // Counts from at most 15 down to 0 inclusive, so g lies 1 to 16 doubles above f.
        for (int i = static_cast<int>(rng() % 16); i >= 0; --i) {
            g = std::nextafter(g, INFINITY);
        }
        return g;
    }
    case 2: return f * (1 + uniform(0, 1e-9));
    case 3: return frequency();
    default: return f * (1.01 + 99 * uniform(0, 1));
    }
}

// Each case draws a function and its arguments, runs both trees on the same values, and takes the
// faults of each side right after its call.
void compare_elements(long cases)
{
    // Both tables are indexed by `which` and must keep the order of the switch below: fdp, fgp,
    // lc_szer, lc_rown, fsp. A wrong entry in results would leave a result uncompared or compare
    // an untouched slot.
    static const int arity[] = {2, 2, 4, 4, 3};
    static const int results[] = {3, 3, 2, 2, 6};
    for (long i = 0; i < cases; ++i) {
        const int which = static_cast<int>(rng() % 5);
        double in[4];
        // From function 2 on, the second argument is another frequency. For fdp and fgp it is the
        // load, mostly from 2 to 16, and fsp takes its load as the third.
        in[0] = frequency();
        in[1] =
            which >= 2 ? above(in[0]) : (rng() % 4 == 0 ? any_double() : 2 + 14 * uniform(0, 1));
        if (which == 4) {
            in[2] = rng() % 8 == 0 ? any_double() : 2 + 14 * uniform(0, 1);
        } else if (which >= 2) {
            in[2] = rng() % 4 == 0 ? any_double() : uniform(-20, 20);
            // Opposite reactances, as the band-pass gives them, or any; zeros
            // of either sign now and then.
            in[3] = rng() % 2 == 0 ? -in[2] : (rng() % 4 == 0 ? any_double() : uniform(-20, 20));
            if (rng() % 16 == 0) {
                in[2] = (rng() & 1) != 0 ? 0.0 : -0.0;
                in[3] = (rng() & 1) != 0 ? 0.0 : -0.0;
            }
        }
        double got[6];
        double want[6];
        // Both sides start from the same value, so a result that just one side fails to write
        // shows up as a difference, unless the other side wrote -1 as well.
        for (int k = 0; k < 6; ++k) {
            got[k] = want[k] = -1;
        }
        switch (which) {
        case 0: fdp(in[0], in[1], got[0], got[1], got[2]); break;
        case 1: fgp(in[0], in[1], got[0], got[1], got[2]); break;
        case 2: lc_szer(in[0], in[1], in[2], in[3], got[0], got[1]); break;
        case 3: lc_rown(in[0], in[1], in[2], in[3], got[0], got[1]); break;
        default: fsp(in[0], in[1], in[2], got[0], got[1], got[2], got[3], got[4], got[5]); break;
        }
        const unsigned got_faults = take_faults();
        ref::elements(which, in, want);
        const unsigned want_faults = ref::take_faults();
        bool same = got_faults == want_faults;
        // The faults alone can fail a case, even when all results agree.
        for (int k = 0; k < results[which]; ++k) {
            same = same && bits_of(got[k]) == bits_of(want[k]);
        }
        if (!same) {
            std::string detail = "function " + std::to_string(which) + " of";
            for (int k = 0; k < arity[which]; ++k) {
                detail += " " + show(in[k]);
            }
            for (int k = 0; k < results[which]; ++k) {
                detail += "\n  " + show(got[k]) + " against " + show(want[k]);
            }
            detail += "\n  faults " + std::to_string(got_faults) + " against " +
                      std::to_string(want_faults);
            differ("element values", detail);
        }
    }
    std::printf("element functions: %ld cases the same\n", cases);
}

// The exact decimal text of n * 2^e for n below 2^128 (as high, low): the
// digits of n * 5^-e with the point -e places from the end, or of n * 2^e.
std::string exact_decimal(std::uint64_t high, std::uint64_t low, int e)
{
    // Example: n = 3 and e = -1 give 3 * 5 = 15 with one place, "1.5"; n = 1 and e = -3 give 125
    // with three places, "0.125".
    std::vector<std::uint32_t> chunks; // base 10^9, least significant first
    // n in base 10^9, from its two words
    std::vector<std::uint32_t> words{
        static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(low >> 32),
        static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(high >> 32)};
    chunks.push_back(0);
    // Goes from the most significant word down, each round turning the number so far into itself
    // times 2^32 plus the next word.
    for (std::size_t w = words.size(); w-- > 0;) {
        std::uint64_t carry = words[w];
        for (std::uint32_t& c : chunks) {
            // A chunk is below 10^9, so the product stays below 4.3 * 10^18 and fits 64 bits with
            // the carry added.
            const std::uint64_t t = std::uint64_t{c} * (std::uint64_t{1} << 32) + carry;
            c = static_cast<std::uint32_t>(t % 1000000000);
            carry = t / 1000000000;
        }
        // The carry can exceed 10^9, so it may need two new chunks; a single push would lose
        // digits.
        while (carry != 0) {
            chunks.push_back(static_cast<std::uint32_t>(carry % 1000000000));
            carry /= 1000000000;
        }
    }
    // n * 2^-p equals n * 5^p / 10^p, so a negative exponent needs no division, just a shift of
    // the point.
    const std::uint32_t factor = e < 0 ? 5 : 2;
    for (int k = 0; k < (e < 0 ? -e : e); ++k) {
        std::uint64_t carry = 0;
        for (std::uint32_t& c : chunks) {
            const std::uint64_t t = std::uint64_t{c} * factor + carry;
            c = static_cast<std::uint32_t>(t % 1000000000);
            carry = t / 1000000000;
        }
        // Here the carry is at most 4, since 5 * (10^9 - 1) + 4 is below 5 * 10^9, and one chunk
        // holds it.
        if (carry != 0) {
            chunks.push_back(static_cast<std::uint32_t>(carry));
        }
    }
    // The top chunk is printed without leading zeros, the others padded to nine digits: chunks 5
    // and 1, least first, read "1000000005", not "15".
    std::string digits = std::to_string(chunks.back());
    for (std::size_t c = chunks.size() - 1; c-- > 0;) {
        char part[16];
        std::snprintf(part, sizeof part, "%09u", chunks[c]);
        digits += part;
    }
    if (e >= 0) {
        return digits;
    }
    const auto places = static_cast<std::size_t>(-e);
    // Leaves at least one digit in front of the point: "125" with three places is first padded to
    // "0125".
    if (digits.size() <= places) {
        digits.insert(0, places - digits.size() + 1, '0');
    }
    digits.insert(digits.size() - places, ".");
    return digits;
}

std::string random_digits(std::size_t n)
{
    std::string s;
    for (std::size_t k = 0; k < n; ++k) {
        s += static_cast<char>('0' + rng() % 10);
    }
    return s;
}

// Number-like texts: signs, leading zeros, points, up to 30 digits, exponents
// small and huge, cut-off endings and junk after them.
std::string number_text()
{
    std::string s;
    switch (rng() % 4) {
    case 0: s += '-'; break;
    case 1: s += '+'; break;
    default: break;
    }
    if (rng() % 4 == 0) {
        s += std::string(rng() % 5, '0');
    }
    // Zero digits is a possible draw here and after the point, so texts such as "-." or "e5"
    // without a digit in front come up too.
    s += random_digits(rng() % 12);
    if (rng() % 3 != 0) {
        s += '.';
        if (rng() % 4 == 0) {
            s += std::string(rng() % 8, '0');
        }
        s += random_digits(rng() % 20);
    }
    if (rng() % 3 == 0) {
        s += "eE"[rng() % 2];
        const auto sign = rng() % 4;
        if (sign == 0) {
            s += '-';
        } else if (sign == 1) {
            s += '+';
        }
        const auto size = rng() % 8;
        // Size 7 gives an exponent too large for 32 bits. Size 0 stays below 10, sizes 1 to 3
        // below 400 and the rest below 5000, which goes far beyond the range of double.
        s += size == 7 ? "99999999999999"
                       : std::to_string(rng() % (size == 0  ? 10
                                                 : size < 4 ? 400
                                                            : 5000));
    }
    switch (rng() % 6) {
    case 0: s += "x"; break;
    case 1: s += "."; break;
    case 2: s += "e"; break;
    case 3: s += "5.5"; break;
    default: break;
    }
    return s;
}

// Texts at or beside a rounding boundary: the midpoint between two doubles,
// and between two values of the extended format, exactly, nudged up or
// down in a far digit, or cut short; the 17 digits a script prints.
std::string boundary_text()
{
    std::string s;
    switch (rng() % 4) {
    case 0: { // a double midpoint: 54 bits, the last one set
        // The shift leaves 54 bits, and setting bit 53 makes the length exact. With bit 0 set the
        // value is halfway between two 53-bit neighbours, as binary 101 is halfway between the
        // two-bit values 100 and 110.
        const std::uint64_t m = (rng() >> 10) | (std::uint64_t{1} << 53) | 1;
        s = exact_decimal(0, m, static_cast<int>(rng() % 140) - 100);
        break;
    }
    case 1: { // an extended midpoint: 65 bits
        // The high word adds a 65th bit above the 64 random ones, and the odd last bit puts the
        // value halfway between two 64-bit significands.
        s = exact_decimal(1, rng() | 1, static_cast<int>(rng() % 140) - 110);
        break;
    }
    case 2: { // beside a double midpoint by one extended unit
        const std::uint64_t m = (rng() >> 10) | (std::uint64_t{1} << 53) | 1;
        // Adding all ones subtracts 1. The low word cannot wrap, as bit 11 of m << 11 is set, so
        // the 65th bit is still m >> 53. The result is odd and so also an extended tie: rounded to
        // 64 bits first, it falls on the double midpoint, and the side it came from is lost.
        const std::uint64_t low = (m << 11) + ((rng() & 1) != 0 ? 1 : ~std::uint64_t{0});
        // The exponent starts at -111 and not -100 because the number was scaled up by 2^11; the
        // values cover the same range as in the first case.
        s = exact_decimal(m >> 53, low, static_cast<int>(rng() % 140) - 111);
        break;
    }
    default: {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", 20 * std::pow(1000.0, uniform(0, 1)));
        // Returns at once, so a script's number gets neither a changed tail nor an exponent.
        return text;
    }
    }
    switch (rng() % 4) {
    case 0: s += "0000000000000000000000001"; break;
    case 1: {
        // one less in the last digit, then nines
        std::size_t k = s.size();
        // Finds the last digit that can be lowered without a borrow. If there is none, k wraps
        // round to the largest value and the size test below fails.
        while (k-- > 0 && (s[k] == '0' || s[k] == '.')) {
        }
        if (k < s.size()) {
            s[k] = static_cast<char>(s[k] - 1);
            if (s.find('.') == std::string::npos) {
                s += '.';
            }
            // "2.5" becomes "2.4" and then nines, just below the boundary, where a reader that
            // looks at too few digits would take it for the tie itself.
            s += "9999999999999999999999";
        }
        break;
    }
    // Keeps at least one character, and may end the text right at its point.
    case 2: s = s.substr(0, 1 + rng() % s.size()); break;
    default: break;
    }
    if (rng() % 3 == 0) {
        s += "e" + std::to_string(static_cast<int>(rng() % 40) - 20);
    }
    return s;
}

// Even cases take a number-like text, odd ones a boundary text; both readers get the same string.
void compare_reader(long cases)
{
    for (long i = 0; i < cases; ++i) {
        const std::string text = i % 2 == 0 ? number_text() : boundary_text();
        const num::decimal d = num::scan_decimal(text);
        Scan got;
        got.length = d.length;
        got.negative = d.negative;
        got.head = d.head;
        got.head_exp = d.head_exp;
        got.tail = d.tail;
        got.top = d.top;
        // The parts are compared as offsets into the text. An empty part counts as 0, since the
        // place an empty view points to has no meaning.
        got.int_at =
            d.int_part.empty() ? 0 : static_cast<std::size_t>(d.int_part.data() - text.data());
        got.int_size = d.int_part.size();
        got.frac_at =
            d.frac_part.empty() ? 0 : static_cast<std::size_t>(d.frac_part.data() - text.data());
        got.frac_size = d.frac_part.size();
        got.exp10 = d.exp10;
        // The conversion runs only when a number was scanned. The value is compared even when
        // stored is false, so what each side leaves there must agree too.
        got.stored = d.length != 0 && num::decimal_to_double(d, got.value);
        const Scan want = ref::scan(text);
        // The fields past the length mean nothing for no number.
        const bool same =
            got.length == want.length &&
            (got.length == 0 ||
             (got.negative == want.negative && got.head == want.head &&
              got.head_exp == want.head_exp && got.tail == want.tail && got.top == want.top &&
              got.int_at == want.int_at && got.int_size == want.int_size &&
              got.frac_at == want.frac_at && got.frac_size == want.frac_size &&
              got.exp10 == want.exp10 && got.stored == want.stored &&
              bits_of(got.value) == bits_of(want.value)));
        // Reading must record no fault on either side, not merely the same ones. The calls skipped
        // after a first true condition do not matter, because differ() ends the run.
        if (!same || take_faults() != 0 || ref::take_faults() != 0) {
            differ("reader", "'" + text + "': length " + std::to_string(got.length) + "/" +
                                 std::to_string(want.length) + ", head " +
                                 std::to_string(got.head) + "/" + std::to_string(want.head) +
                                 ", head_exp " + std::to_string(got.head_exp) + "/" +
                                 std::to_string(want.head_exp) + ", top " +
                                 std::to_string(got.top) + "/" + std::to_string(want.top) +
                                 ", value " + show(got.value) + "/" + show(want.value));
        }
    }
    std::printf("reader: %ld texts the same\n", cases);
}

// A double next to where six significant digits round the other way: a
// decimal halfway point d.ddddd5 * 10^x, read, then moved by a few units.
double close_to_six_digit_tie()
{
    char text[40];
    // Six digits and a 5: 123456 with exponent -2 gives "1234565e-2", or 12345.65, halfway between
    // 12345.6 and 12345.7. Exponents run from -330 to 309, so strtod may also return zero or
    // infinity.
    std::snprintf(text, sizeof text, "%06llu5e%d",
                  static_cast<unsigned long long>(100000 + rng() % 900000),
                  static_cast<int>(rng() % 640) - 330);
    double v = std::strtod(text, nullptr);
    // k starts from -2 to 2 and moves towards 0, its sign giving the direction; 0 leaves the value
    // as strtod read it.
    for (int k = static_cast<int>(rng() % 5) - 2; k != 0; k += k < 0 ? 1 : -1) {
        v = std::nextafter(v, k < 0 ? -INFINITY : INFINITY);
    }
    return v;
}

void compare_formatter(long cases)
{
    for (long i = 0; i < cases; ++i) {
        double v = 0;
        switch (i % 4) {
        case 0: v = any_finite(); break;
        case 1: v = close_to_six_digit_tie(); break;
        case 2: v = std::ldexp(uniform(1, 2), static_cast<int>(rng() % 60) - 30); break;
        default: v = uniform(-1e6, 1e6); break;
        }
        // The tie texts can overflow to infinity; the other three kinds are finite by the way they
        // are drawn.
        if (!std::isfinite(v)) {
            continue;
        }
        // Turns zeros over as well, so -0.0 is formatted too.
        if (rng() % 2 == 0) {
            v = -v;
        }
        char got[num::number_chars];
        char want[num::number_chars];
        const std::string a(got, num::format_number(v, got));
        const std::string b(want, ref::format(v, want));
        if (a != b) {
            std::string detail = show(v);
            detail += ": '" + a;
            detail += "' against '" + b;
            detail += "'";
            differ("formatter", detail);
        }
    }
    std::printf("formatter: %ld values the same\n", cases);
}

// Operands of the format's operations where their roundings are decided:
// exponents apart by every amount near the width of a word, significands of
// all ones, a power of two, few bits, and the special values now and then.
Wide operand(const Wide* other)
{
    Wide w;
    w.kind = 1;
    w.negative = (rng() & 1) != 0;
    const std::int32_t base =
        other != nullptr ? other->exp : static_cast<std::int32_t>(rng() % 2000) - 1000;
    // Seven gaps in eight are 60 to 67, around the 64 bits of a significand, where the smaller
    // operand of a sum shrinks to its last bits or to a mere rounding hint. The rest go up to 299.
    const auto gap = static_cast<std::int32_t>(rng() % 8 == 0 ? rng() % 300 : 60 + rng() % 8);
    // One second operand in three keeps the exponent of the first, so that subtraction can cancel
    // leading bits.
    w.exp =
        other != nullptr ? base + ((rng() & 1) != 0 ? gap : -gap) * (rng() % 3 == 0 ? 0 : 1) : base;
    switch (rng() % 6) {
    case 0: w.sig = ~std::uint64_t{0}; break;
    case 1: w.sig = std::uint64_t{1} << 63; break;
    case 2: w.sig = (std::uint64_t{1} << 63) | (rng() >> (rng() % 64)); break;
    case 3: w.sig = (std::uint64_t{1} << 63) | 1 | (rng() & 0xFF); break;
    case 4:
        // Differs from the first significand in the low three bits at most; with equal exponents a
        // difference then keeps just those few bits.
        w.sig = other != nullptr ? other->sig ^ (rng() & 7) : rng() | (std::uint64_t{1} << 63);
        break;
    default: w.sig = rng() | (std::uint64_t{1} << 63); break;
    }
    // A finite value needs its top bit set. The case above depends on this line, because a first
    // operand that is zero, infinite or NaN has a significand of 0.
    w.sig |= std::uint64_t{1} << 63;
    // One operand in 50 draws its kind anew. Kinds other than finite get exponent and significand
    // 0, so both sides start from the same form.
    if (rng() % 50 == 0) {
        w.kind = static_cast<int>(rng() % 4);
        if (w.kind != 1) {
            w.exp = 0;
            w.sig = 0;
        }
    }
    return w;
}

// Wide's kind numbers, 0 zero, 1 finite, 2 infinity, 3 NaN, by name.
num::extended::kind to_kind(int kind)
{
    using k = num::extended::kind;
    return kind == 0 ? k::zero : kind == 1 ? k::finite : kind == 2 ? k::inf : k::nan;
}

// The inverse of to_kind, for comparing a result with the reference's number.
int from_kind(num::extended::kind kind)
{
    using k = num::extended::kind;
    return kind == k::zero ? 0 : kind == k::finite ? 1 : kind == k::inf ? 2 : 3;
}

// Runs one operation and one conversion to double per case, and compares the result field by
// field, so even a zero or NaN must carry the same sign, exponent and significand.
void compare_operations(long cases)
{
    for (long i = 0; i < cases; ++i) {
        const Wide a = operand(nullptr);
        const Wide b = operand(&a);
        const int op = static_cast<int>(rng() % 4);
        num::extended x;
        x.k = to_kind(a.kind);
        x.negative = a.negative;
        x.exp = a.exp;
        x.sig = a.sig;
        num::extended y;
        y.k = to_kind(b.kind);
        y.negative = b.negative;
        y.exp = b.exp;
        y.sig = b.sig;
        const num::extended r = op == 0 ? x + y : op == 1 ? x - y : op == 2 ? x * y : x / y;
        // Converts the first operand, not the result, so the rounding to double is tested on
        // chosen bit patterns. Its faults are taken together with those of the operation, as
        // ref::operate also does both before its faults are taken.
        const double stored = num::to_double(x);
        const unsigned got_faults = take_faults();
        double want_stored = 0;
        const Wide want = ref::operate(op, a, b, want_stored);
        const unsigned want_faults = ref::take_faults();
        if (from_kind(r.k) != want.kind || r.negative != want.negative || r.exp != want.exp ||
            r.sig != want.sig || bits_of(stored) != bits_of(want_stored) ||
            got_faults != want_faults) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "op %d of (%d %d %d %016llx) and (%d %d %d %016llx): (%d %d %d %016llx)",
                          op, a.kind, a.negative ? 1 : 0, a.exp,
                          static_cast<unsigned long long>(a.sig), b.kind, b.negative ? 1 : 0, b.exp,
                          static_cast<unsigned long long>(b.sig), from_kind(r.k),
                          r.negative ? 1 : 0, r.exp, static_cast<unsigned long long>(r.sig));
            differ("operation", text);
        }
    }
    std::printf("operations of the format: %ld cases the same\n", cases);
}

void compare_scaling(long cases)
{
    for (long i = 0; i < cases; ++i) {
        // Exponents from -1100 to 1099 pass both ends of the double range, so zeros and infinities
        // come in beside the ordinary values.
        const double v = i % 3 == 0
                             ? any_double()
                             : std::ldexp(uniform(1, 2), static_cast<int>(rng() % 2200) - 1100);
        // The last factor is drawn in each round, whether it is picked or not.
        const double factors[] = {1e3, 1e6, 1.0, any_double()};
        const double factor = factors[rng() % 4];
        const double got = num::scaled(v, factor);
        const unsigned got_faults = take_faults();
        const double want = ref::scale(v, factor);
        const unsigned want_faults = ref::take_faults();
        if (bits_of(got) != bits_of(want) || got_faults != want_faults) {
            differ("scaling",
                   show(v) + " * " + show(factor) + ": " + show(got) + " against " + show(want));
        }
    }
    std::printf("scaling: %ld products the same\n", cases);
}

} // namespace

int main(int argc, char** argv)
{
    const long cases = argc > 1 ? std::atol(argv[1]) : 2000000;
    // The fixed default seed makes a plain run repeat the same inputs with the same library.
    rng.seed(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 22);
    // All kinds draw from one generator, so their order and the number of cases decide what the
    // later ones see; to repeat a difference, give the same count and seed. Reaching the return
    // means that no kind differed, as differ() leaves with status 1.
    compare_operations(cases);
    compare_elements(cases);
    compare_reader(cases);
    compare_formatter(cases);
    compare_scaling(cases);
    return 0;
}
