// The console in a web page: WebAssembly under emscripten, the terminal drawn
// by the page's script (web/page.js). The page queues the bytes a terminal
// sends for each key and shows what the program writes; a read waits on a
// promise the page resolves when a key arrives or the time runs out, and
// Asyncify suspends the program meanwhile, so nothing spins.
#include "console/platform.hpp"
#include "console/terminal.hpp"

#include <emscripten.h>

#include <cstdlib>

namespace {

// Resolves to the number of bytes queued, 0 when timeout_ms (not negative)
// ran out first.
// NOLINTNEXTLINE(cppcoreguidelines-*, modernize-*, hicpp-*)
EM_ASYNC_JS(int, page_wait_input, (int timeout_ms), { return await Module.zwWaitInput(timeout_ms); });

// Moves at most `size` queued bytes to `data`; returns how many.
// NOLINTNEXTLINE(cppcoreguidelines-*, modernize-*, hicpp-*)
EM_JS(int, page_take_input, (char* data, int size), {
    const bytes = Module.zwTakeInput(size);
    HEAPU8.set(bytes, data);
    return bytes.length;
});

// stream 1: standard output, 2: the error output; both go to the terminal.
// NOLINTNEXTLINE(cppcoreguidelines-*, modernize-*, hicpp-*)
EM_JS(void, page_write, (int stream, const char* data, int size),
      { Module.zwWrite(stream, HEAPU8.slice(data, data + size)); });

bool line_mode = false;

// The terminal's line discipline at a number prompt: echo, Backspace, Enter.
std::string line;
std::size_t line_handed = 0; // bytes of a finished line already handed out
bool line_done = false;

int wait_for_bytes(int timeout_ms)
{
    return page_wait_input(timeout_ms);
}

std::size_t take_bytes(char* data, std::size_t size)
{
    const int most = size > 4096 ? 4096 : static_cast<int>(size);
    return static_cast<std::size_t>(page_take_input(data, most));
}

void echo(std::string_view text)
{
    page_write(1, text.data(), static_cast<int>(text.size()));
}

// Edits one line from the keys until Enter; the line then goes out with its
// line end.
void edit_line()
{
    while (!line_done) {
        wait_for_bytes(-1);
        char key = 0;
        if (take_bytes(&key, 1) != 1) {
            continue;
        }
        switch (key) {
        case '\r':
        case '\n':
            line.push_back('\n');
            line_done = true;
            echo("\r\n");
            break;
        case '\x7f':
        case '\b':
            if (!line.empty()) {
                line.pop_back();
                echo("\b \b");
            }
            break;
        case '\x15':
            while (!line.empty()) {
                line.pop_back();
                echo("\b \b");
            }
            break;
        case '\x03':
            echo("^C\r\n");
            std::_Exit(130);
        default:
            if (static_cast<unsigned char>(key) >= 0x20) {
                line.push_back(key);
                echo(std::string_view(&key, 1));
            }
            break;
        }
    }
}

} // namespace

SourceRead read_source(Input& /*in*/, char* data, std::size_t size, int timeout_ms,
                       std::size_t& got)
{
    if (line_mode) {
        edit_line();
        const std::size_t n = std::min(size, line.size() - line_handed);
        line.copy(data, n, line_handed);
        line_handed += n;
        if (line_handed == line.size()) {
            line.clear();
            line_handed = 0;
            line_done = false;
        }
        got = n;
        return SourceRead::data;
    }
    if (wait_for_bytes(timeout_ms) == 0) {
        return SourceRead::timeout;
    }
    got = take_bytes(data, size);
    return SourceRead::data;
}

void platform_open(Input& in)
{
    in.fd = 0;
    in.tty = true; // the page never ends its input
}

std::string_view platform_line_end()
{
    return "\n";
}

bool write_output(std::string_view data, std::string& /*why*/)
{
    page_write(1, data.data(), static_cast<int>(data.size()));
    return true;
}

void write_error(std::string_view data)
{
    page_write(2, data.data(), static_cast<int>(data.size()));
}

bool keys_from_console()
{
    return true;
}

bool read_console_key(KeyPress& key)
{
    line_mode = false;
    Input& in = console_input();
    const bool got = in.pos < in.buf.size() || fill(in, 1);
    key = KeyPress{};
    if (got) {
        KeyCodes codes{static_cast<unsigned char>(in.buf[in.pos]), -1};
        if (codes.first == esc_byte) {
            codes = take_key_sequence(in);
        } else {
            ++in.pos;
        }
        key.codes[0] = codes.first;
        key.codes[1] = codes.second;
        key.count = codes.second >= 0 ? 2 : 1;
    }
    return got;
}

void platform_clrscr()
{
    write_text("\x1b[H\x1b[2J");
}

void enter_line_mode()
{
    line_mode = true;
}

void restore_console()
{
}
