// Buffered input from one file descriptor, shared by key and number reads so
// that typed-ahead keys and the rest of a line are taken in order.
#pragma once

#include <cstddef>
#include <string>

struct Input {
    int fd = 0;
    // On a terminal an end of input (Ctrl-D) answers one read only: later
    // reads wait again. Elsewhere, and after a read error, it lasts.
    bool tty = false;
    bool ended = false;
    std::string buf;
    std::size_t pos = 0; // first unread byte of buf
};

// Reads more bytes into the buffer, at most `most` at a time; waits at most
// timeout_ms milliseconds when that is not negative. False when nothing came.
bool fill(Input& in, std::size_t most = 4096, int timeout_ms = -1);

// The unread byte `ahead` places on (0 to 255), reading as needed; -1 at end.
int peek_byte(Input& in, std::size_t ahead = 0);

// Takes the next byte; -1 at end of input.
int take_byte(Input& in);

enum class Read {
    stored, // a number was read and stored
    none,   // no number begins here, or one beyond the double range; nothing
            // is taken or stored
    end,    // input ended before a number began
};

// Skips white space, line ends included, then reads one number; the byte that
// ends it and the rest of the line stay unread.
Read read_number(Input& in, double& v);

// True when the next byte is white space or the input ends.
bool at_separator(Input& in);

// Discards the rest of the current line, its line end included.
void drop_line(Input& in);
