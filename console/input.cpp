#include "console/input.hpp"

#include "console/number.hpp"
#include "console/platform.hpp"

#include <string_view>

namespace {

bool is_space(int b)
{
    return b == ' ' || b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r';
}

} // namespace

bool fill(Input& in, std::size_t most, int timeout_ms)
{
    if (in.ended) {
        return false;
    }
    // Drop what was read already, so the buffer holds no more than the unread
    // rest (at most the word of one number) and one read, however long the
    // session goes on.
    if (in.pos > 0) {
        in.buf.erase(0, in.pos);
        in.pos = 0;
    }
    char chunk[4096];
    const std::size_t want = most < sizeof chunk ? most : sizeof chunk;
    std::size_t got = 0;
    switch (read_source(in, chunk, want, timeout_ms, got)) {
    case SourceRead::data: in.buf.append(chunk, got); return true;
    case SourceRead::end:
        if (!in.tty) {
            in.ended = true;
        }
        return false;
    case SourceRead::failed:
        // A read error (the terminal went away) counts as a lasting end.
        in.ended = true;
        return false;
    case SourceRead::timeout: break;
    }
    return false;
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
