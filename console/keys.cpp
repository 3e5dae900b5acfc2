// Keys: getch, from the terminal's bytes (with the gap that tells a lone Esc
// from the start of a key's sequence) or from the console's key events.
#include "console/console_events.hpp"
#include "console/key_decoder.hpp"
#include "console/session.hpp"
#include "console/terminal.hpp"

#include <string>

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

// The codes of the last key that getch() has not handed out yet, and the
// presses a held key still has to give.
Key pending;
int pending_next = 0;
Key repeated;
int repeats_left = 0;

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
    case platform::Got::failed: session::input_failed();
    }
    raw.append(chunk, got);
    return true;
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
        session::wait_input(-1);
        platform::KeyEvent event;
        switch (platform::read_event(event)) {
        case platform::Got::data: break;
        case platform::Got::end: return false;
        case platform::Got::failed: session::input_failed();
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

} // namespace

// A byte, or the escape sequence that begins there, cut after its longest
// length or when the rest is too late.
session::Next session::next_terminal_key(Key& key, bool watch_resume)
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

void begin_keys()
{
    if (session::console().input != platform::InputModel::pipe) {
        session::switch_mode(platform::Mode::keys);
    }
}

int getch()
{
    if (pending_next < pending.count) {
        return pending.codes[pending_next++];
    }
    int byte = 0;
    if (session::key_from_entries(byte)) {
        return byte;
    }
    // From the first key read until a number is read, the console stays in
    // its key mode, so that no key typed between two reads is echoed.
    begin_keys();
    const bool events = session::console().input == platform::InputModel::console_lines;
    pending = Key{};
    pending_next = 0;
    do {
        if (events) {
            if (!next_console_key(pending)) {
                pending = Key{};
                return key_end;
            }
        } else if (session::next_terminal_key(pending, false) != session::Next::key) {
            pending = Key{};
            return key_end;
        }
    } while (pending.count == 0);
    pending_next = 1;
    return pending.codes[0];
}
