#include "console/terminal.hpp"

#include "console/console_events.hpp"
#include "console/key_decoder.hpp"
#include "console/line_editor.hpp"
#include "console/platform.hpp"
#include "num/format.hpp"

#include <cstdlib>
#include <string>
#include <utility>

// How long the rest of a key's escape sequence may take to arrive; a lone Esc
// is known as such when nothing follows within this time. A test build may
// set it otherwise, so that its tests need not race against it.
#ifndef ZW_KEY_GAP_MS
#define ZW_KEY_GAP_MS 50
#endif

namespace {

constexpr int sequence_gap_ms = ZW_KEY_GAP_MS;

// Output into a pipe or file is collected up to this size; on the console a
// line end writes it.
constexpr std::size_t output_buffer_size = std::size_t{64} * 1024;

platform::Console console;

// Bytes from the terminal that no key or line has taken yet: keys typed
// ahead, and the rest of what one read brought.
std::string raw;
std::size_t raw_pos = 0;

// What number reads take: a pipe's bytes, or the lines edited at a prompt.
Input std_in;

// The codes of the last key that getch() has not handed out yet, and the
// presses a held key still has to give.
Key pending;
int pending_next = 0;
Key repeated;
int repeats_left = 0;

platform::Mode mode = platform::Mode::found;

std::string out_buf;
// What the screen line holds since its last line end: the prompt that the
// line editor shows again after the program was continued.
std::string screen_line;

// A console line ended by Ctrl-Z has its text read first; the next read is
// the end of input.
bool end_after_line = false;

void switch_mode(platform::Mode m)
{
    if (mode != m) {
        platform::set_mode(m);
        mode = m;
    }
}

void write_out(std::string_view data)
{
    std::string why;
    if (!platform::write_output(data, why)) {
        die(1, "zwrotnica: blad zapisu na standardowe wyjscie: " + why + "\n");
    }
}

// Writes out what is collected.
void flush_output()
{
    if (out_buf.empty()) {
        return;
    }
    const std::string data = std::move(out_buf);
    out_buf.clear();
    write_out(data);
}

// The reader of standard output went away while the program waited: the
// next write ends the program as a write there always does (by SIGPIPE, or
// with the write error where SIGPIPE is ignored). Nothing reaches a reader.
void output_gone()
{
    flush_output();
    write_out(console.line_end);
}

// Waits until input can be read, all output written first; false when the
// time ran out. A continued stop is reported when `resumed` is given.
bool wait_input(int timeout_ms, bool* resumed = nullptr)
{
    flush_output();
    for (;;) {
        switch (platform::wait_input(timeout_ms)) {
        case platform::Wait::ready: return true;
        case platform::Wait::timeout: return false;
        case platform::Wait::output_closed: output_gone(); break;
        case platform::Wait::resumed:
            if (resumed != nullptr) {
                *resumed = true;
                return true;
            }
            break;
        }
    }
}

// Reads what the terminal has into `raw`; false at its end or on an error.
bool read_raw()
{
    if (raw_pos > 0) {
        raw.erase(0, raw_pos);
        raw_pos = 0;
    }
    char chunk[4096];
    std::size_t got = 0;
    if (platform::read_bytes(chunk, sizeof chunk, got) != platform::Got::data) {
        return false;
    }
    raw.append(chunk, got);
    return true;
}

enum class Next { key, gone, resumed };

// The next key of the terminal's bytes: a byte, or the escape sequence that
// begins there, cut after its longest length or when the rest is too late.
Next next_terminal_key(Key& key, bool watch_resume)
{
    while (raw_pos >= raw.size()) {
        bool resumed = false;
        wait_input(-1, watch_resume ? &resumed : nullptr);
        if (resumed) {
            return Next::resumed;
        }
        if (!read_raw()) {
            return Next::gone;
        }
    }
    const auto first = static_cast<unsigned char>(raw[raw_pos]);
    if (first != static_cast<unsigned char>(esc_byte)) {
        ++raw_pos;
        key = single_key(first);
        return Next::key;
    }
    std::size_t length = 0;
    for (;;) {
        length = key_length(std::string_view(raw).substr(raw_pos));
        if (length > 0) {
            break;
        }
        if (!wait_input(sequence_gap_ms) || !read_raw()) {
            length = raw.size() - raw_pos; // it ends with what came
            break;
        }
    }
    key = key_codes(std::string_view(raw).substr(raw_pos, length));
    raw_pos += length;
    return Next::key;
}

// The next key press of the console's events, a held key's repeats included.
bool next_console_key(Key& key)
{
    if (repeats_left > 0) {
        --repeats_left;
        key = repeated;
        return true;
    }
    for (;;) {
        wait_input(-1);
        platform::KeyEvent event;
        if (platform::read_event(event) != platform::Got::data) {
            return false;
        }
        key = console_key(event);
        if (key.count > 0) {
            if (event.repeat > 1) {
                repeated = key;
                repeats_left = event.repeat - 1;
            }
            return true;
        }
    }
}

// The sources of number reads.

Fill from_bytes(std::string& into)
{
    wait_input(-1);
    char chunk[4096];
    std::size_t got = 0;
    // The end of a pipe or file, and a read error, end the input for good.
    if (platform::read_bytes(chunk, sizeof chunk, got) != platform::Got::data) {
        return Fill::gone;
    }
    into.append(chunk, got);
    return Fill::data;
}

// The echo of the line editor goes where the terminal's own would: to the
// terminal, which is standard output or not. The prompt before it is on the
// terminal only in the first case.
void echo_text(std::string_view text)
{
    if (console.output_to_console) {
        write_text(text);
    } else {
        platform::write_echo(text);
    }
}

// One line edited at the prompt, with its line end; Ctrl-D on an empty line
// ends this read only.
Fill from_editor(std::string& into)
{
    switch_mode(platform::Mode::editing);
    // The prompt, or what else the screen line showed when the line began.
    const std::string shown = console.output_to_console ? screen_line : std::string();
    std::string line;
    std::string echo;
    for (;;) {
        Key key;
        switch (next_terminal_key(key, true)) {
        case Next::gone: return Fill::gone;
        case Next::resumed:
            // Stopped and continued: the prompt line again, as typed so far.
            echo_text(shown);
            echo_text(line);
            flush_output();
            continue;
        case Next::key: break;
        }
        if (key.count != 1) {
            continue; // a key without a character
        }
        const Edit step = edit_line(line, key.codes[0], console.edit, console.line_end, echo);
        echo_text(echo);
        echo.clear();
        if (step == Edit::end) {
            return Fill::end;
        }
        if (step == Edit::line) {
            into.append(line).push_back('\n');
            return Fill::data;
        }
    }
}

// One line of the console's own line input.
Fill from_console_lines(std::string& into)
{
    if (end_after_line) {
        end_after_line = false;
        return Fill::end;
    }
    switch_mode(platform::Mode::lines);
    for (;;) {
        wait_input(-1);
        std::u16string wide;
        switch (platform::read_line(wide)) {
        case platform::Got::data: break;
        case platform::Got::end: return Fill::end;
        case platform::Got::failed: return Fill::gone;
        }
        const ConsoleLine line = console_line(wide);
        end_after_line = line.ends_input;
        if (!line.text.empty()) {
            into.append(line.text);
            return Fill::data;
        }
        if (end_after_line) {
            end_after_line = false;
            return Fill::end;
        }
    }
}

void flush_at_exit()
{
    flush_output();
}

} // namespace

void console_open()
{
    console = platform::open();
    if (!console.keys_from_console) {
        std_in.source = from_bytes;
    } else if (console.console_events) {
        std_in.source = from_console_lines;
    } else {
        std_in.source = from_editor;
    }
    std::atexit(flush_at_exit);
}

void write_text(std::string_view text)
{
    out_buf.append(text);
    if (console.keys_from_console && !console.console_events) {
        const std::size_t end = text.rfind('\n');
        if (end == std::string_view::npos) {
            screen_line.append(text);
        } else {
            screen_line.assign(text.substr(end + 1));
        }
    }
    if (out_buf.size() >= output_buffer_size) {
        flush_output();
    }
}

void end_line()
{
    write_text(console.line_end);
    if (console.output_to_console) {
        flush_output();
    }
}

void write_line(std::string_view text)
{
    write_text(text);
    end_line();
}

void write_number(double v)
{
    char digits[num::number_chars];
    const char* const end = num::format_number(v, digits);
    write_text(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void clrscr()
{
    screen_line.clear();
    if (!console.clear_codes.empty()) {
        write_text(console.clear_codes);
    } else if (console.output_to_console) {
        flush_output();
        platform::clear_screen();
    }
}

int getch()
{
    if (pending_next < pending.count) {
        return pending.codes[pending_next++];
    }
    // The rest of a line a number was read from comes first, byte by byte.
    if (!console.keys_from_console || has_unread(std_in)) {
        const int b = take_byte(std_in);
        if (b >= 0 || !console.keys_from_console) {
            return b;
        }
    }
    // From the first key read until a number is read, the console stays in
    // its key mode, so that no key typed between two reads is echoed.
    switch_mode(platform::Mode::keys);
    pending = Key{};
    pending_next = 0;
    do {
        if (console.console_events) {
            if (!next_console_key(pending)) {
                pending = Key{};
                return key_end;
            }
        } else if (next_terminal_key(pending, false) != Next::key) {
            pending = Key{};
            return key_end;
        }
    } while (pending.count == 0);
    pending_next = 1;
    return pending.codes[0];
}

Read read_number(double& v)
{
    // The mode of number entry before the prompt shows, so that a key typed
    // at it is taken as part of the line.
    if (console.keys_from_console) {
        switch_mode(console.console_events ? platform::Mode::lines : platform::Mode::editing);
    }
    return read_number(std_in, v);
}

bool at_separator()
{
    return at_separator(std_in);
}

void drop_line()
{
    drop_line(std_in);
}

void die(int status, std::string_view message)
{
    // Whatever the screen was meant to show goes out before the report.
    const std::string rest = std::move(out_buf);
    out_buf.clear();
    std::string why;
    platform::write_output(rest, why);
    platform::restore();
    platform::write_error(message);
    std::_Exit(status);
}
