#include "console/input.hpp"

#include "console/number.hpp"

#include <string_view>

namespace {

bool is_space(int b)
{
    return b == ' ' || b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r';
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
    while (peek_byte(in, length) >= 0 && !is_space(peek_byte(in, length))) {
        ++length;
    }
    const std::string_view word(in.buf.data() + in.pos, length);
    const std::size_t used = scan_number(word);
    if (used == 0) {
        return Read::none;
    }
    const bool stored = convert_number(word.substr(0, used), v);
    in.pos += used;
    return stored ? Read::stored : Read::range;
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
