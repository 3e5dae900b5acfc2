// What the console layer needs of the operating system. console/*_posix.cpp
// and console/*_windows.cpp implement it; the rest of console/ is shared.
#pragma once

#include "console/input.hpp"
#include "console/keys.hpp"

#include <cstddef>
#include <string>
#include <string_view>

// The input source, for fill(): reads at most `size` bytes into `data`. When
// timeout_ms is not negative it waits at most that long for the first byte.
enum class SourceRead {
    data,    // `got` bytes arrived
    end,     // the input ended (on a terminal: for this read only)
    failed,  // a read error: the input is gone
    timeout, // nothing came in time
};
SourceRead read_source(Input& in, char* data, std::size_t size, int timeout_ms, std::size_t& got);

// The shared part of the terminal layer, for the platform files.
Input& console_input();
void flush_output();
// Reads the rest of a key that began with Esc from the terminal's bytes and
// turns it into the key's codes; `in` holds at least the Esc byte unread.
KeyCodes take_key_sequence(Input& in);

// The platform's part.
void platform_open(Input& in);
// The line end written by end_line().
std::string_view platform_line_end();
// Writes all of `data` to standard output (false, with the reason, if that
// fails) or to the error output (best effort).
bool write_output(std::string_view data, std::string& why);
void write_error(std::string_view data);
// True when keys come from the console itself rather than a pipe or file.
bool keys_from_console();
// Reads one key press from the console; false at the end of input. The
// console stays in its key-read mode from then until enter_line_mode() or the
// end of the program, so that no key typed between two reads is echoed.
bool read_console_key(KeyPress& key);
// Blanks the screen when standard output is the console.
void platform_clrscr();
// Before a number is read: the console in its line mode, as found at start.
void enter_line_mode();
// Puts the console back as it was found; safe at any time and repeatedly.
void restore_console();
