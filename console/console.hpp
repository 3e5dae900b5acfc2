// The console, whichever it is (a terminal, a pipe or file, the Windows
// console, the page): standard output, the screen, the keyboard and number
// entry. output.cpp writes (and die is there); console.cpp gives keys and
// entries from the input model of the console found at start
// (found_console.*), one file per model (input_model.hpp says which, and who
// reads the input when).
#pragma once

#include "console/input.hpp"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// What a failed write to standard output does: `reason` is the failure in the
// C library's words. It must not return: it ends the program (by die). Installed
// once, before console_open; the last one counts. Without one, or should it
// return, the program ends with status 1 and no message.
using write_failure_handler = void (*)(std::string_view reason);
void set_write_failure_handler(write_failure_handler handler);
// The same for a failed read of standard input (not its end): installed the
// same way, with the same fallback.
void set_read_failure_handler(write_failure_handler handler);

// Sets the console up: call once, first thing in the program.
void console_open();

// The output's buffer, which output.cpp owns: where the next byte goes and
// how much fits there before the collected output must be written out (0
// where every piece takes the long way, as where the screen line is kept for
// the prompt, screen_line.hpp). Here only so that write_text's common case, a
// piece that fits, is one copy in place, as a C library's putc is.
namespace output {
struct Room {
    char* next;
    std::size_t left;
};
extern Room room;
void write_long(std::string_view text);
} // namespace output

// Text goes to standard output unchanged. On the console a line end writes
// out what is collected, and so does every wait for input.
inline void write_text(std::string_view text)
{
    if (text.size() < output::room.left) {
        std::memcpy(output::room.next, text.data(), text.size());
        output::room.next += text.size();
        output::room.left -= text.size();
    } else {
        output::write_long(text);
    }
}
void end_line();
void write_line(std::string_view text);
void write_number(double v);

// Fixed screen text as one piece: the lines, each ended as end_line ends a
// line, made once the console is open; write_lines writes such a text and,
// on the console, writes it out as end_line does.
std::string lines_text(std::initializer_list<std::string_view> lines);
void write_lines(std::string_view text);

// Blanks the screen and homes the cursor; writes nothing into a pipe or file.
void clrscr();

inline constexpr int key_end = -1;

// Puts the console in its key mode now: from here on every key typed is a
// key for getch, not echoed, with no signal or flow control of its own, even
// while the screen is still being drawn. getch does it too; a screen that
// waits for a key calls it before the screen is cleared.
void begin_keys();

// Waits for one key without echo and without Enter and returns its code, 0 to
// 255. A key without a character gives the prefix 0, then its scan code on the
// next call. key_end when the input has ended. When standard input is not a
// terminal a key is the next byte of input.
int getch();

// Number entry on standard input: at a terminal on a line that the program
// edits, on the Windows console in its own line input, otherwise the bytes of
// a pipe or file. Output into a pipe or file is collected and written when
// the buffer is full, before the program waits for input, and at every exit.
Read read_number(double& v);
bool at_separator();
void drop_line();

// Tells a page that holds the console of the design just printed (its
// section's menu key, the entries as asked, the element values as printed);
// writes nothing, and does nothing where there is no page. The spans are
// taken by reference: by value, g++ for 32-bit ARM notes at every call that
// their passing changed in GCC 7.1.
void report_design(char section, const std::span<const double>& entries,
                   const std::span<const double>& values);

// The one way out on a failure: flushes the output, restores the terminal,
// writes `message` to the error output and exits with `status`.
[[noreturn]] void die(int status, std::string_view message);
