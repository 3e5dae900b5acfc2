#include "console/input.hpp"

#include "num/decimal.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

// Space, or one of \t \n \v \f \r (9 to 13); one test for the digits of an
// entry, which lie above them all.
bool is_space(int b)
{
    return b <= ' ' && (b == ' ' || (b >= '\t' && b <= '\r'));
}

bool is_digit(int b)
{
    return b >= '0' && b <= '9';
}

// The significant digits of an entry that are kept; the rest count only by
// how many there are and whether one of them is not zero. A value the double
// range takes is below 10^309, and every value the rounding to the extended
// format can land on, and every halfway point between two of them, from
// 10^-325 up, is a multiple of 2^-1144 and so of 10^-1144: 309 + 1144 = 1453
// leading digits and a nonzero digit after them in place of the others give
// the same rounding. Values outside those bounds become an infinity or a zero
// whatever their digits.
constexpr std::size_t kept_digits = 1500;
// Written exponents are clamped here, as the scan of a number's text does;
// anything beyond is out of range anyway.
constexpr std::int64_t exp_limit = std::int64_t{1} << 40;

// The number of an entry in at most kept_digits + 1 significant digits and an
// exponent: an optional "-", the digits, "e" and the exponent.
class ShortNumber {
  public:
    std::string_view text() const { return {chars_.data(), size_}; }
    void push(char ch) { chars_[size_++] = ch; }
    void push_exponent(std::int64_t e)
    {
        push('e');
        if (e < 0) {
            push('-');
        }
        std::uint64_t u = e < 0 ? 0 - static_cast<std::uint64_t>(e) : static_cast<std::uint64_t>(e);
        std::array<char, 20> digits{};
        std::size_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        while (n > 0) {
            push(digits[--n]);
        }
    }

  private:
    // The sign, the digits, the sticky digit, "e-" and 20 digits at most.
    std::array<char, kept_digits + 24> chars_;
    std::size_t size_ = 0;
};

// The unread bytes as a number reads them: once the input has ended for
// this read, it is not asked again until the read is over.
class Cursor {
  public:
    explicit Cursor(Input& in) : in_(in) {}
    int peek()
    {
        if (ended_) {
            return -1;
        }
        const int b = peek_byte(in_);
        ended_ = b < 0;
        return b;
    }
    // Takes the byte peek() gave, and gives the next.
    int advance()
    {
        ++in_.pos;
        return peek();
    }
    bool ended() const { return ended_; }

  private:
    Input& in_;
    bool ended_ = false;
};

// Takes the number that begins at the cursor, in the grammar of
// scan_decimal(), and writes it short into `number`, digit by digit as it
// streams, however long it is. False when no number begins there; the bytes
// looked at are taken then. On true, the byte that ends the number stays.
bool take_number(Cursor& at, ShortNumber& number)
{
    int b = at.peek();
    if (b == '+' || b == '-') {
        if (b == '-') {
            number.push('-');
        }
        b = at.advance();
    }
    std::size_t count = 0;
    bool sticky = false; // a digit after the kept ones is not zero
    // The power of ten of the last kept digit, less the written exponent.
    std::int64_t shift = 0;
    bool any_digit = false;
    for (; is_digit(b); b = at.advance()) {
        any_digit = true;
        if (count == 0 && b == '0') {
            continue;
        }
        if (count < kept_digits) {
            number.push(static_cast<char>(b));
            ++count;
        } else {
            sticky = sticky || b != '0';
            ++shift;
        }
    }
    if (b == '.') {
        b = at.advance();
        // A point with no digit on either side cannot continue a number,
        // and then none begins here.
        if (!any_digit && !is_digit(b)) {
            return false;
        }
        for (; is_digit(b); b = at.advance()) {
            any_digit = true;
            if (count == 0 && b == '0') {
                --shift;
            } else if (count < kept_digits) {
                number.push(static_cast<char>(b));
                ++count;
                --shift;
            } else {
                sticky = sticky || b != '0';
            }
        }
    }
    if (!any_digit) {
        return false;
    }
    std::int64_t e = 0;
    if (b == 'e' || b == 'E') {
        b = at.advance();
        const bool negative = b == '-';
        if (b == '+' || b == '-') {
            b = at.advance();
        }
        // An "e" without its digits makes the whole no number.
        if (!is_digit(b)) {
            return false;
        }
        for (; is_digit(b); b = at.advance()) {
            e = e * 10 + (b - '0');
            if (e > exp_limit) {
                e = exp_limit;
            }
        }
        e = negative ? -e : e;
    }
    if (count == 0) {
        number.push('0');
        return true;
    }
    if (sticky) {
        number.push('1');
        --shift;
    }
    number.push_exponent(shift + e);
    return true;
}

} // namespace

bool fill(Input& in)
{
    if (in.ended || !in.source) {
        return false;
    }
    // Drop what was read already, so the buffer holds no more than the unread
    // rest and one read, however long the session goes on.
    if (in.pos > 0) {
        in.buf.erase(0, in.pos);
        in.pos = 0;
    }
    const std::size_t before = in.buf.size();
    Fill got = in.source(in.buf);
    if (in.word_open) {
        // The word a number began ends with white space or the end of this
        // read: that end belongs to the word and ends no later read.
        if (got == Fill::end) {
            in.word_open = false;
            got = in.source(in.buf);
        } else if (got == Fill::gone || std::string_view(in.buf).substr(before).find_first_of(
                                            " \t\n\v\f\r") != std::string_view::npos) {
            in.word_open = false;
        }
    }
    switch (got) {
    case Fill::data: return in.buf.size() > before;
    case Fill::end: return false;
    case Fill::gone: in.ended = true; return false;
    }
    return false;
}

bool has_unread(const Input& in)
{
    return in.pos < in.buf.size();
}

std::string_view buffered(const Input& in)
{
    return std::string_view(in.buf).substr(in.pos);
}

int peek_byte(Input& in, std::size_t ahead)
{
    while (in.buf.size() - in.pos <= ahead) {
        if (!fill(in)) {
            return -1;
        }
    }
    return static_cast<unsigned char>(in.buf[in.pos + ahead]);
}

int take_byte(Input& in)
{
    const int b = peek_byte(in);
    if (b >= 0) {
        ++in.pos;
    }
    return b;
}

Read read_number(Input& in, double& v)
{
    for (;;) {
        const int b = peek_byte(in);
        if (b < 0) {
            return Read::end;
        }
        if (!is_space(b)) {
            break;
        }
        ++in.pos;
    }
    // A number holds no white space. A word that ends in what was read is
    // scanned where it is; one that goes on is read, and a refused one
    // dropped, as it comes, up to the next white space or the end of this
    // read at most.
    const std::string_view unread = std::string_view(in.buf).substr(in.pos);
    // The scan stops where the number does, at the latest at the word's end,
    // so one scan of what was read serves a word that ends in it.
    const num::decimal d = num::scan_decimal(unread);
    std::size_t length = d.length > 0 ? d.length : 1;
    while (length < unread.size() && !is_space(unread[length])) {
        ++length;
    }
    if (length < unread.size()) {
        if (d.length > 0 && num::decimal_to_double(d, v)) {
            in.pos += d.length;
            return Read::stored;
        }
        in.pos += length;
        return Read::none;
    }
    Cursor at(in);
    ShortNumber number;
    double value = 0.0;
    if (take_number(at, number) &&
        num::decimal_to_double(num::scan_decimal(number.text()), value)) {
        v = value;
        // A word that goes on past the number ends later, at white space not
        // read yet or at the end of a read.
        if (!at.ended() && !is_space(at.peek()) &&
            std::string_view(in.buf).substr(in.pos).find_first_of(" \t\n\v\f\r") ==
                std::string_view::npos) {
            in.word_open = true;
        }
        return Read::stored;
    }
    for (int b = at.peek(); b >= 0 && !is_space(b); b = at.advance()) {
    }
    return Read::none;
}

bool at_separator(Input& in)
{
    const int b = peek_byte(in);
    return b < 0 || is_space(b);
}

void drop_line(Input& in)
{
    for (;;) {
        const int b = take_byte(in);
        if (b < 0 || b == '\n') {
            return;
        }
    }
}
