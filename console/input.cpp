#include "console/input.hpp"

#include "num/decimal.hpp"

#include <string_view>

namespace {

// Space, or one of \t \n \v \f \r (9 to 13); one test for the digits of an
// entry, which lie above them all.
bool is_space(int b)
{
    return b <= ' ' && (b == ' ' || (b >= '\t' && b <= '\r'));
}

} // namespace

bool fill(Input& in)
{
    if (in.ended || !in.source) {
        return false;
    }
    // Drop what was read already, so the buffer holds no more than the unread
    // rest (at most the word of one number) and one read, however long the
    // session goes on.
    if (in.pos > 0) {
        in.buf.erase(0, in.pos);
        in.pos = 0;
    }
    const std::size_t before = in.buf.size();
    switch (in.source(in.buf)) {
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
    // A number holds no white space, so the word up to the next white space
    // (or the end of input) decides where it ends.
    std::size_t length = 1;
    for (;;) {
        while (in.pos + length < in.buf.size() && !is_space(in.buf[in.pos + length])) {
            ++length;
        }
        if (in.pos + length < in.buf.size() || peek_byte(in, length) < 0) {
            break;
        }
    }
    const num::decimal d = num::scan_decimal(std::string_view(in.buf.data() + in.pos, length));
    if (d.length == 0 || !num::decimal_to_double(d, v)) {
        return Read::none;
    }
    in.pos += d.length;
    return Read::stored;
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
