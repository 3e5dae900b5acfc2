// The Windows console's input model: keys are the console's key events, and
// entries the lines of its own line input.
#include "console/console.hpp"
#include "console/console_events.hpp"
#include "console/found_console.hpp"
#include "console/input_model.hpp"
#include "console/output.hpp"

#include <string>

namespace {

// The codes of the last key that getch() has not handed out yet, and the
// presses a held key still has to give.
PendingKey pending;
Key repeated;
int repeats_left = 0;

// The console's lines, which number reads take.
Input lines;

// A console line ended by Ctrl-Z has its text read first; the next read is
// the end of input.
bool end_after_line = false;

// The next key press of the console's events, a held key's repeats included.
bool next_key(Key& key)
{
    if (repeats_left > 0) {
        --repeats_left;
        key = repeated;
        return true;
    }
    for (;;) {
        wait_input(-1);
        platform::KeyEvent event;
        switch (platform::read_event(event)) {
        case platform::Got::data: break;
        case platform::Got::end: return false;
        case platform::Got::failed: input_failed();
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
        case platform::Got::failed: input_failed();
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

// What console.hpp's calls do here.
namespace model {

void open()
{
    lines.source = from_console_lines;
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
    // From the first key read until a number is read, the console stays in
    // its key mode, so that no key typed between two reads is echoed.
    begin_keys();
    Key key;
    do {
        if (!next_key(key)) {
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
    switch_mode(platform::Mode::lines);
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
