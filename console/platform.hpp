// What the console needs of the operating system: console/platform_*.cpp, one
// file per platform, chosen by the build. These calls only answer: none of
// them calls into the rest of the console or touches its buffers, which are
// shared code (the input, the key decoding, the queue of keys, the line
// editor). No type of one operating system appears here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The editing and signal characters of the terminal's own line mode; -1
// where it has none.
struct EditChars {
    int erase = 0x7f;
    int kill = 0x15;
    int word_erase = 0x17;
    int eof = 0x04;
    int interrupt = 0x03; // Ctrl-C
    int quit = 0x1c;      // Ctrl-backslash
    int suspend = 0x1a;   // Ctrl-Z
    // The terminal shows a control character as ^ and a letter (echoctl).
    bool echo_control = true;
};

// Where keys and entries come from; one of three, found at start.
enum class InputModel {
    pipe,            // a pipe or file: its bytes (read_bytes) are keys and
                     // entries alike
    edited_terminal, // a terminal: keys as bytes (read_bytes), entries on lines
                     // that the program edits from them
    console_lines,   // the Windows console: keys as its key events
                     // (read_event), entries as lines of its own line input
                     // (read_line)
};

// What the program finds at start.
struct Console {
    InputModel input = InputModel::pipe;
    // Standard output is the console: every line end is written at once.
    bool output_to_console = false;
    // What a line end writes.
    std::string_view line_end = "\n";
    // What clears the screen, written like text; when empty and the output
    // is the console, clear_screen() does it.
    std::string_view clear_codes;
    EditChars edit;
};

// Sets up once, first thing: saves the console's modes and hooks the signals
// or console events that end the program, so that the modes go back first.
Console open();

enum class Mode {
    found,   // as found at start
    keys,    // each key as it comes, no echo; Ctrl-C and the like are keys
    editing, // as keys, but Ctrl-C, Ctrl-Z and Ctrl-\ give their signals,
             // where the console was found with them on, shown as the
             // terminal's own line mode shows them where it has one
    lines,   // the console's own line input, with its echo (console events)
};
// Changes the console's input mode; does nothing where input is no console.
void set_mode(Mode mode);
enum class SignalKey { interrupt, quit, suspend };
// Does what the terminal does when its signal key is typed at a prompt: the
// signal, to the program and whatever else runs in the terminal's
// foreground. Returns when the program goes on (the signal ignored, or the
// program stopped and continued). For a key the program read as a byte:
// one typed ahead, before the prompt's mode was set, or, where no terminal
// driver acts on the keys, any.
void signal_key(SignalKey key);
// Puts the console back as found. Safe at any time, repeatedly, and from a
// signal handler.
void restore();

enum class Wait {
    ready,         // input (or its end) is there to read
    timeout,       // nothing came in time
    output_closed, // the reader of standard output has gone
    resumed,       // the program was stopped and has been continued
};
// Waits for input, at most timeout_ms when that is not negative.
Wait wait_input(int timeout_ms);

enum class Got {
    data,   // something was read
    end,    // the input ended (on a console: for this read only)
    failed, // a read error: the input is gone
};
// Reads at most `size` bytes of standard input; blocks until one arrives.
Got read_bytes(char* data, std::size_t size, std::size_t& got);

// One key event of the console, with the fields of the Windows console's
// KEY_EVENT_RECORD that the key mapping reads.
struct KeyEvent {
    bool down = true;
    std::uint16_t virtual_key = 0;
    std::uint16_t scan_code = 0;
    char16_t character = 0;    // UTF-16 unit; 0 for a key without a character
    std::uint32_t control = 0; // the modifier and lock-key state
    std::uint16_t repeat = 1;  // how many presses a held key reports at once
};
// Why the last read that failed (Got::failed) did, in the C library's words.
std::string read_failure();

// Reads the next key event of the console (console_lines only).
Got read_event(KeyEvent& event);
// Reads one line of the console's own line input, as UTF-16 with its line
// end; a Ctrl-Z in it is the end of input (console_lines only).
Got read_line(std::u16string& line);

// Writes all of `data` to standard output; false, with the reason in the C
// library's words, if that fails.
bool write_output(std::string_view data, std::string& why);
// Writes to the console that keys come from, best effort: the echo of a line
// the program edits, where standard output is not that console.
void write_echo(std::string_view data);
// Writes to the error output, best effort.
void write_error(std::string_view data);
// Blanks the console's screen in the colours found at start, cursor home.
void clear_screen();

// A page that holds the console (the web page) is told, as numbers, what its
// screen shows as text: each design just printed, with the section's menu
// key, its entries in the order asked and its element values in the order
// printed, in hertz, ohms, henries and farads. It also learns from set_mode
// whether a key (Mode::keys) or an entry (Mode::editing) is awaited. Nothing
// happens where there is no page, as in every native build.
void tell_design(char section, const double* entries, std::size_t entry_count, const double* values,
                 std::size_t value_count);

} // namespace platform
