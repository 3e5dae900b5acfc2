// The console in a web page: WebAssembly under emscripten, with the terminal
// drawn by the page's script (web/page.js). The page queues the bytes a
// terminal sends for each key and shows what the program writes. A wait for
// input is a promise that the page resolves when a key arrives or the time
// runs out; Asyncify suspends the program meanwhile, so nothing spins.
#include "console/platform.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// NOLINTBEGIN: emscripten's macros for functions written in JavaScript.

// Resolves to the number of bytes queued; 0 when timeout_ms (if not
// negative) ran out first.
EM_ASYNC_JS(int, page_wait_input, (int timeout_ms),
            { return await Module.zwWaitInput(timeout_ms); });

// Moves at most `size` queued bytes to `data`; returns how many.
EM_JS(int, page_take_input, (char* data, int size), {
    const bytes = Module.zwTakeInput(size);
    HEAPU8.set(bytes, data);
    return bytes.length;
});

// The first queued byte, -1 when none is queued.
EM_JS(int, page_peek_input, (), { return Module.zwPeekInput(); });

// Whether the keys come from the page's terminal; otherwise the host (a
// test's runner under node) feeds standard input as a pipe would.
EM_JS(bool, host_is_terminal, (), { return !!Module.zwTerminal; });

// A pipe's end: nothing is queued and nothing more will come.
EM_JS(bool, host_input_ended, (), { return Module.zwInputEnded(); });

// stream 1: standard output, 2: the error output; the terminal shows both.
EM_JS(void, page_write, (int stream, const char* data, int size),
      { Module.zwWrite(stream, HEAPU8.slice(data, data + size)); });

// NOLINTEND

constexpr char interrupt_key = '\x03'; // Ctrl-C
constexpr char quit_key = '\x1c';      // Ctrl-backslash
// What a POSIX shell reports for a program ended by SIGINT or SIGQUIT.
constexpr int interrupt_status = 128 + 2;
constexpr int quit_status = 128 + 3;

platform::Mode mode = platform::Mode::found;

// Bytes taken from the page's queue that no read has had yet: a read at a
// prompt stops before a signal key, which waits here for the next wait.
std::string held;

bool signals_on()
{
    return mode == platform::Mode::editing;
}

// The first byte of input not read yet, -1 when none has come.
int first_byte()
{
    return held.empty() ? page_peek_input() : static_cast<unsigned char>(held.front());
}

bool is_signal_key(char b)
{
    return b == interrupt_key || b == quit_key;
}

// At a prompt Ctrl-C and Ctrl-backslash end the program, as their signals
// end the native one: the terminal's driver acts on them before any read.
// There is no job control in a page, so Ctrl-Z stays an ordinary byte.
void act_on_signal_key()
{
    const int first = first_byte();
    if (first == interrupt_key) {
        std::_Exit(interrupt_status);
    }
    if (first == quit_key) {
        std::_Exit(quit_status);
    }
}

// Moves what the page has queued to `held`; false when nothing was queued.
bool take_queued()
{
    char chunk[4096];
    const int n = page_take_input(chunk, static_cast<int>(sizeof chunk));
    if (n <= 0) {
        return false;
    }
    held.append(chunk, static_cast<std::size_t>(n));
    return true;
}

} // namespace

platform::Console platform::open()
{
    Console found;
    if (!host_is_terminal()) {
        return found; // a pipe in and out: no echo, no screen codes
    }
    found.input = InputModel::edited_terminal;
    found.output_to_console = true;
    found.clear_codes = "\x1b[H\x1b[2J";
    return found;
}

void platform::set_mode(Mode m)
{
    mode = m;
}

void platform::restore()
{
    mode = Mode::found;
}

platform::Wait platform::wait_input(int timeout_ms)
{
    // Keys typed ahead are read without suspending the program.
    if (first_byte() >= 0 || host_input_ended()) {
        if (signals_on()) {
            act_on_signal_key();
        }
        return Wait::ready;
    }
    if (page_wait_input(timeout_ms) == 0) {
        return Wait::timeout;
    }
    if (signals_on()) {
        act_on_signal_key();
    }
    return Wait::ready;
}

platform::Got platform::read_bytes(char* data, std::size_t size, std::size_t& got)
{
    while (held.empty() && !take_queued()) {
        if (host_input_ended()) {
            return Got::end;
        }
        page_wait_input(-1);
    }
    if (signals_on()) {
        act_on_signal_key();
    }
    // At a prompt a read stops before a signal key, which the next wait then
    // acts on.
    auto end = held.begin() + static_cast<std::ptrdiff_t>(std::min(size, held.size()));
    if (signals_on()) {
        end = std::find_if(held.begin(), end, is_signal_key);
    }
    got = static_cast<std::size_t>(end - held.begin());
    std::copy(held.begin(), end, data);
    held.erase(held.begin(), end);
    return Got::data;
}

platform::Got platform::read_event(KeyEvent& /*event*/)
{
    return Got::failed; // the page sends bytes
}

platform::Got platform::read_line(std::u16string& /*line*/)
{
    return Got::failed; // the page sends bytes
}

bool platform::write_output(std::string_view data, std::string& /*why*/)
{
    page_write(1, data.data(), static_cast<int>(data.size()));
    return true;
}

// Standard output is the page's terminal too.
void platform::write_echo(std::string_view data)
{
    page_write(1, data.data(), static_cast<int>(data.size()));
}

void platform::write_error(std::string_view data)
{
    page_write(2, data.data(), static_cast<int>(data.size()));
}

void platform::clear_screen() {}
