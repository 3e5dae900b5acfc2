// The console in a web page: WebAssembly under emscripten, with the terminal
// drawn by the page's script (web/page.js). The page queues the bytes a
// terminal sends for each key and shows what the program writes. A wait for
// input is a promise that the page resolves when a key arrives or the time
// runs out; Asyncify suspends the program meanwhile, so nothing spins.
#include "console/platform.hpp"

#include <emscripten.h>

#include <cstdlib>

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

// What the page is told beside the screen: whether a key (0) or an entry (1)
// is awaited, and each design as numbers. A host without the calls (a
// test's runner under node) is told nothing.
EM_JS(void, page_awaiting, (int entry), {
    if (Module.zwAwaiting) {
        Module.zwAwaiting(entry ? 'entry' : 'key');
    }
});
EM_JS(void, page_design,
      (int section, const double* entries, int entry_count, const double* values, int value_count),
      {
          if (Module.zwDesign) {
              const e = entries >> 3;
              const v = values >> 3;
              Module.zwDesign(String.fromCharCode(section),
                              Array.from(HEAPF64.subarray(e, e + entry_count)),
                              Array.from(HEAPF64.subarray(v, v + value_count)));
          }
      });

// NOLINTEND

// What a POSIX shell reports for a program ended by SIGINT or SIGQUIT.
constexpr int interrupt_status = 128 + 2;
constexpr int quit_status = 128 + 3;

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
    // No job control in a page: Ctrl-Z is an ordinary byte.
    found.edit.suspend = -1;
    return found;
}

// No driver acts on the keys: the program reads every key as a byte, and
// its line editor hands on the signal keys at a prompt. The page is told
// whether a key or an entry is awaited, for the keyboard it offers.
void platform::set_mode(Mode mode)
{
    switch (mode) {
    case Mode::keys: page_awaiting(0); break;
    case Mode::editing: page_awaiting(1); break;
    case Mode::found:
    case Mode::lines: break;
    }
}

void platform::tell_design(char section, const double* entries, std::size_t entry_count,
                           const double* values, std::size_t value_count)
{
    page_design(section, entries, static_cast<int>(entry_count), values,
                static_cast<int>(value_count));
}

// At a prompt Ctrl-C and Ctrl-backslash end the program as their signals
// end the native one, with the status a shell reports for them.
void platform::signal_key(SignalKey key)
{
    switch (key) {
    case SignalKey::interrupt: std::_Exit(interrupt_status);
    case SignalKey::quit: std::_Exit(quit_status);
    case SignalKey::suspend: break;
    }
}

void platform::restore() {}

platform::Wait platform::wait_input(int timeout_ms)
{
    // Keys typed ahead are read without suspending the program.
    if (page_peek_input() >= 0 || host_input_ended()) {
        return Wait::ready;
    }
    return page_wait_input(timeout_ms) == 0 ? Wait::timeout : Wait::ready;
}

platform::Got platform::read_bytes(char* data, std::size_t size, std::size_t& got)
{
    for (;;) {
        const int most = size > 4096 ? 4096 : static_cast<int>(size);
        const int n = page_take_input(data, most);
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            return Got::data;
        }
        if (host_input_ended()) {
            return Got::end;
        }
        page_wait_input(-1);
    }
}

std::string platform::read_failure()
{
    return {}; // the page's input never fails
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
