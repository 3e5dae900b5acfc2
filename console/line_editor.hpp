// The line editor of a prompt on a terminal that the program reads key by key:
// it behaves as the terminal's own line mode, echo and editing keys included,
// and can show the line again (after the program was stopped and continued),
// which the terminal's line mode cannot.
#pragma once

#include "console/platform.hpp"

#include <string>

enum class Edit {
    more, // the line goes on
    line, // Enter: the line is complete
    end,  // the end-of-file character on an empty line: the end of input
    // The terminal's signal characters: what their signal does comes next;
    // the line stays as it is.
    interrupt,
    quit,
    suspend,
};

// Applies one byte typed at the prompt to `line` and appends to `echo` what
// the terminal shows for it. Enter (CR or LF) ends the line: `line` then
// holds its text without a line end, and `echo` the line end `line_end`. The
// terminal's erase character, DEL and Backspace take back one character, its
// kill character the whole line, its word-erase character the last word with
// the blanks after it. Its interrupt, quit and suspend characters are shown
// as its line mode shows them (^C where it shows control characters so).
// Other control characters are ignored.
Edit edit_line(std::string& line, int byte, const platform::EditChars& chars,
               std::string_view line_end, std::string& echo);
