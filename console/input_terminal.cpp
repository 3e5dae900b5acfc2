// The edited terminal's input model: keys are the terminal's bytes (with the
// gap that tells a lone Esc from the start of a key's sequence), and entries
// the lines that the program edits from the same bytes at a prompt.
#include "console/console.hpp"
#include "console/found_console.hpp"
#include "console/input_model.hpp"
#include "console/key_decoder.hpp"
#include "console/line_editor.hpp"
#include "console/output.hpp"
#include "console/screen_line.hpp"

#include <string>
#include <string_view>

// How long the rest of a key's escape sequence may take to arrive; a lone Esc
// is known as such when nothing follows within this time. A test build may
// set it otherwise, so that its tests need not race against it.
#ifndef ZW_KEY_GAP_MS
#define ZW_KEY_GAP_MS 50
#endif

namespace {

constexpr int sequence_gap_ms = ZW_KEY_GAP_MS;

// Bytes from the terminal that no key or line has taken yet: keys typed
// ahead, and the rest of what one read brought.
std::string raw;
std::size_t raw_pos = 0;

// The codes of the last key that getch() has not handed out yet.
PendingKey pending;

// The lines edited at a prompt, which number reads take.
Input lines;

// Reads what the terminal has into `raw`; false at its end. A read error ends
// the program.
bool read_raw()
{
    if (raw_pos > 0) {
        raw.erase(0, raw_pos);
        raw_pos = 0;
    }
    char chunk[4096];
    std::size_t got = 0;
    switch (platform::read_bytes(chunk, sizeof chunk, got)) {
    case platform::Got::data: break;
    case platform::Got::end: return false;
    case platform::Got::failed: input_failed();
    }
    raw.append(chunk, got);
    return true;
}

enum class Next { key, gone, resumed };

// The next key of the terminal's bytes, for getch and the line editor alike:
// a byte, or the escape sequence that begins there, cut after its longest
// length or when the rest is too late. `resumed` only when `watch_resume` is
// set.
Next next_key(Key& key, bool watch_resume)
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

// The echo of the line editor goes where the terminal's own would: to the
// terminal, which is standard output or not. The prompt before it is on the
// terminal only in the first case.
void echo_text(std::string_view text)
{
    if (found_console().output_to_console) {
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
    flush_output();
    platform::signal_key(key);
}

constexpr std::string_view too_long_line = ".";

// One line edited at the prompt, with its line end; Ctrl-D on an empty line
// ends this read only.
Fill from_editor(std::string& into)
{
    const platform::Console& console = found_console();
    switch_mode(platform::Mode::editing);
    // The prompt, or what else the screen line showed when the line began.
    const std::string shown =
        console.output_to_console ? std::string(screen_line::text()) : std::string();
    EditLine line;
    std::string echo;
    for (;;) {
        Key key;
        switch (next_key(key, true)) {
        case Next::gone: return Fill::gone;
        case Next::resumed:
            // Stopped and continued: the prompt line again, as typed so far
            // (of a line gone beyond what is kept, the part kept).
            echo_text(shown);
            echo_text(line.text);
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

// What console.hpp's calls do here.
namespace model {

void open()
{
    lines.source = from_editor;
    screen_line::keep();
}

void begin_keys()
{
    switch_mode(platform::Mode::keys);
}

int getch()
{
    int code = 0;
    if (pending.take(code) || take_rest_of_line(lines, code)) {
        return code;
    }
    // From the first key read until a number is read, the terminal stays in
    // its key mode, so that no key typed between two reads is echoed.
    begin_keys();
    Key key;
    do {
        if (next_key(key, false) != Next::key) {
            return key_end;
        }
    } while (key.count == 0);
    pending.set(key);
    pending.take(code);
    return code;
}

Read read_number(double& v)
{
    // The mode of number entry before the prompt shows, so that a key typed
    // at it is taken as part of the line.
    switch_mode(platform::Mode::editing);
    return ::read_number(lines, v);
}

bool at_separator()
{
    return ::at_separator(lines);
}

void drop_line()
{
    ::drop_line(lines);
}

} // namespace model

} // namespace

const InputCalls console_input{model::open,        model::begin_keys,   model::getch,
                               model::read_number, model::at_separator, model::drop_line};
