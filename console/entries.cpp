// Number entry: the input buffer of entries and its three sources, a pipe's
// bytes, a line edited at the terminal, and a line of the console's own line
// input.
#include "console/console_events.hpp"
#include "console/line_editor.hpp"
#include "console/session.hpp"
#include "console/terminal.hpp"

#include <string>
#include <string_view>

namespace {

// What number reads take: a pipe's bytes, or the lines edited at a prompt.
Input std_in;

// A console line ended by Ctrl-Z has its text read first; the next read is
// the end of input.
bool end_after_line = false;

Fill from_bytes(std::string& into)
{
    session::wait_input(-1);
    char chunk[4096];
    std::size_t got = 0;
    // The end of a pipe or file ends the input for good; a read error ends
    // the program.
    switch (platform::read_bytes(chunk, sizeof chunk, got)) {
    case platform::Got::data: break;
    case platform::Got::end: return Fill::gone;
    case platform::Got::failed: session::input_failed();
    }
    into.append(chunk, got);
    return Fill::data;
}

// The echo of the line editor goes where the terminal's own would: to the
// terminal, which is standard output or not. The prompt before it is on the
// terminal only in the first case.
void echo_text(std::string_view text)
{
    if (session::console().output_to_console) {
        write_text(text);
    } else {
        platform::write_echo(text);
    }
}

// A signal key that the line editor read: typed ahead of the prompt, or in
// the page, where no driver acts on it. Its echo is shown before its signal
// ends or stops the program.
void act_on_signal_key(platform::SignalKey key)
{
    session::flush_output();
    platform::signal_key(key);
}

constexpr std::string_view too_long_line = ".";

// One line edited at the prompt, with its line end; Ctrl-D on an empty line
// ends this read only.
Fill from_editor(std::string& into)
{
    const platform::Console& console = session::console();
    session::switch_mode(platform::Mode::editing);
    // The prompt, or what else the screen line showed when the line began.
    const std::string shown =
        console.output_to_console ? std::string(session::screen_line()) : std::string();
    EditLine line;
    std::string echo;
    for (;;) {
        Key key;
        switch (session::next_terminal_key(key, true)) {
        case session::Next::gone: return Fill::gone;
        case session::Next::resumed:
            // Stopped and continued: the prompt line again, as typed so far
            // (of a line gone beyond what is kept, the part kept).
            echo_text(shown);
            echo_text(line.text);
            session::flush_output();
            continue;
        case session::Next::key: break;
        }
        if (key.count != 1) {
            continue; // a key without a character
        }
        const Edit step = edit_line(line, key.codes[0], console.edit, console.line_end, echo);
        echo_text(echo);
        echo.clear();
        switch (step) {
        case Edit::more: break;
        case Edit::end: return Fill::end;
        case Edit::line:
            // A line too long to keep stands as a word that is no number, so
            // that it is refused whole, as an entry.
            into.append(line.beyond == 0 ? std::string_view(line.text) : too_long_line)
                .push_back('\n');
            return Fill::data;
        case Edit::interrupt: act_on_signal_key(platform::SignalKey::interrupt); break;
        case Edit::quit: act_on_signal_key(platform::SignalKey::quit); break;
        case Edit::suspend: act_on_signal_key(platform::SignalKey::suspend); break;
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
    session::switch_mode(platform::Mode::lines);
    for (;;) {
        session::wait_input(-1);
        std::u16string wide;
        switch (platform::read_line(wide)) {
        case platform::Got::data: break;
        case platform::Got::end: return Fill::end;
        case platform::Got::failed: session::input_failed();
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

} // namespace

void session::open_entries()
{
    switch (console().input) {
    case platform::InputModel::pipe: std_in.source = from_bytes; break;
    case platform::InputModel::edited_terminal: std_in.source = from_editor; break;
    case platform::InputModel::console_lines: std_in.source = from_console_lines; break;
    }
}

bool session::key_from_entries(int& key)
{
    if (console().input == platform::InputModel::pipe) {
        key = take_byte(std_in);
        return true;
    }
    // Where the line is edited, it is the user's entry with its Enter: what
    // is left of it, when it is only white space, is no key.
    const std::string_view rest = buffered(std_in);
    if (!rest.empty() && rest.back() == '\n' &&
        rest.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos) {
        drop_line(std_in);
    }
    if (has_unread(std_in)) {
        key = take_byte(std_in);
        return true;
    }
    return false;
}

Read read_number(double& v)
{
    // The mode of number entry before the prompt shows, so that a key typed
    // at it is taken as part of the line.
    switch (session::console().input) {
    case platform::InputModel::pipe: break;
    case platform::InputModel::edited_terminal:
        session::switch_mode(platform::Mode::editing);
        break;
    case platform::InputModel::console_lines: session::switch_mode(platform::Mode::lines); break;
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
