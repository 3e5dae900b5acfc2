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
        return Read::refused;
    }
    // The scan is fed what was read and what comes, until a byte ends the
    // number or this read's input ends; it is not asked again then.
    num::decimal_scanner scan;
    bool ended = false;
    for (;;) {
        const std::string_view piece = buffered(in);
        const std::size_t taken = scan.feed(piece);
        in.pos += taken;
        if (taken < piece.size()) {
            break;
        }
        if (!fill(in)) {
            ended = true;
            break;
        }
    }
    const num::decimal streamed = scan.finish();
    double value = 0.0;
    if (streamed.length > 0 && num::decimal_to_double(streamed, value)) {
        v = value;
        // A word that goes on past the number ends later, at white space not
        // read yet or at the end of a read.
        if (!ended && buffered(in).find_first_of(" \t\n\v\f\r") == std::string_view::npos) {
            in.word_open = true;
        }
        return Read::stored;
    }
    // The rest of the word is dropped as it comes.
    while (!ended) {
        const std::string_view piece = buffered(in);
        const std::size_t space = piece.find_first_of(" \t\n\v\f\r");
        if (space != std::string_view::npos) {
            in.pos += space;
            break;
        }
        in.pos += piece.size();
        ended = !fill(in);
    }
    return Read::refused;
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

bool take_rest_of_line(Input& in, int& byte)
{
    const std::string_view rest = buffered(in);
    if (!rest.empty() && rest.back() == '\n' &&
        rest.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos) {
        drop_line(in);
    }
    if (!has_unread(in)) {
        return false;
    }
    byte = take_byte(in);
    return true;
}
