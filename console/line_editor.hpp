// The line editor of a prompt on a terminal that the program reads key by key:
// it behaves as the terminal's own line mode, echo and editing keys included,
// and can show the line again (after the program was stopped and continued),
// which the terminal's line mode cannot.
#pragma once

#include "console/platform.hpp"

#include <cstddef>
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

// The line of a prompt. Its text is kept up to line_room bytes, as much as a
// terminal's own line mode keeps; what is typed beyond is shown but only
// counted, in characters, so that however much is typed or pasted the line
// costs no more. A line that went beyond is refused as a whole: it is never
// taken as its first part.
inline constexpr std::size_t line_room = 4095;
struct EditLine {
    std::string text;
    std::size_t beyond = 0; // characters typed past line_room, not kept
};

// Applies one byte typed at the prompt to `line` and appends to `echo` what
// the terminal shows for it. Enter (CR or LF) ends the line: `line.text` then
// holds its text without a line end, and `echo` the line end `line_end`. The
// terminal's erase character, DEL and Backspace take back one character, its
// kill character the whole line, its word-erase character the last word with
// the blanks after it (on a line gone beyond line_room: what was typed
// beyond, that being the part not kept). Its interrupt, quit and suspend characters are shown
// as its line mode shows them (^C where it shows control characters so).
// Other control characters are ignored.
Edit edit_line(EditLine& line, int byte, const platform::EditChars& chars,
               std::string_view line_end, std::string& echo);
