// Buffered input, shared by key and number reads so that typed-ahead keys and
// the rest of a line are taken in order. Where the bytes come from (a pipe, a
// line edited at the terminal, a console line) is the source's business.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

enum class Fill {
    data, // bytes were appended
    end,  // the input ended for this read (Ctrl-D at a terminal); later reads wait again
    gone, // the input ended for good: the end of a pipe or file, a read error
};

struct Input {
    // Appends at least one byte to `into`, or says why it cannot.
    std::function<Fill(std::string& into)> source;
    bool ended = false;
    std::string buf;
    std::size_t pos = 0; // first unread byte of buf
    // A number was read from the start of a word that goes on past it, and
    // the word's end, white space or the end of a read, has not come yet.
    bool word_open = false;
};

// Reads more bytes into the buffer. False when nothing came.
bool fill(Input& in);

// The unread byte `ahead` places on (0 to 255), reading as needed; -1 at end.
int peek_byte(Input& in, std::size_t ahead = 0);

// Takes the next byte; -1 at end of input.
int take_byte(Input& in);

// Whether unread bytes are in the buffer, so that a read needs no source.
bool has_unread(const Input& in);

// The unread bytes in the buffer, without reading more.
std::string_view buffered(const Input& in);

enum class Read {
    stored,  // a number was read and stored
    refused, // no number begins here, or one beyond the double range; nothing
             // is stored, and the word is taken up to the white space or the
             // end of the read that ends it
    end,     // input ended before a number began
};

// Skips white space, line ends included, then reads one number; the byte that
// ends it and the rest of the line stay unread. An entry of any length is read
// in bounded memory, with the value its whole text has.
Read read_number(Input& in, double& v);

// True when the next byte is white space or the input ends.
bool at_separator(Input& in);

// Discards the rest of the current line, its line end included.
void drop_line(Input& in);

// Where entries are lines that the user ended with Enter, a key read takes
// what is left of the last line first, byte by byte, without reading more;
// what is left, when it is only white space and the line end, is dropped:
// no key. False when nothing is left.
bool take_rest_of_line(Input& in, int& byte);
