// Output: what is written is collected and written out before every wait for
// input, and die is the one way out on a failure.
#include "console/output.hpp"
#include "console/console.hpp"
#include "console/found_console.hpp"
#include "console/screen_line.hpp"
#include "num/format.hpp"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Output into a pipe or file is collected until at least this much has
// gathered; on the console a line end writes it. The buffer has room beyond
// that for the piece that crosses the limit, so a piece costs one copy into
// place and the buffer never grows.
constexpr std::size_t output_limit = std::size_t{64} * 1024;
constexpr std::size_t output_room = output_limit + std::size_t{16} * 1024;

char out_buf[output_room];

std::size_t used()
{
    return static_cast<std::size_t>(output::room.next - out_buf);
}

// Facts of the console, taken once when it is known.
std::string_view line_end = "\n";
bool keep_screen_line = false;
bool line_end_writes = false;

write_failure_handler on_write_failure = nullptr;
write_failure_handler on_read_failure = nullptr;

void write_out(std::string_view data)
{
    std::string why;
    if (!platform::write_output(data, why)) {
        if (on_write_failure != nullptr) {
            on_write_failure(why);
        }
        die(1, ""); // no handler, or one that returned
    }
}

void flush_at_exit()
{
    flush_output();
}

// Puts a piece of text into the buffer, written out when the limit is
// reached. A piece wider than the room left (none of the program's own is)
// goes out after what is collected, as it is.
void collect(std::string_view text)
{
    if (text.size() > output_room - used()) {
        flush_output();
        if (text.size() >= output_limit) {
            write_out(text);
            return;
        }
    }
    std::memcpy(output::room.next, text.data(), text.size());
    output::room.next += text.size();
    if (used() >= output_limit) {
        flush_output();
    }
    output::room.left = keep_screen_line ? 0 : output_limit - used();
}

// The reader of standard output went away while the program waited: the
// next write ends the program as a write there always does (by SIGPIPE, or
// with the write error where SIGPIPE is ignored). Nothing reaches a reader.
void output_gone()
{
    flush_output();
    write_out(found_console().line_end);
}

} // namespace

output::Room output::room{out_buf, output_limit};

void set_write_failure_handler(write_failure_handler handler)
{
    on_write_failure = handler;
}

void set_read_failure_handler(write_failure_handler handler)
{
    on_read_failure = handler;
}

void input_failed()
{
    if (on_read_failure != nullptr) {
        on_read_failure(platform::read_failure());
    }
    die(1, ""); // no handler, or one that returned
}

void open_output()
{
    const platform::Console& found = found_console();
    line_end = found.line_end;
    // Where the screen line is kept, every piece takes the long way.
    keep_screen_line = screen_line::kept();
    line_end_writes = found.output_to_console;
    output::room.left = keep_screen_line ? 0 : output_limit - used();
    std::atexit(flush_at_exit);
}

void flush_output()
{
    const std::size_t size = used();
    if (size == 0) {
        return;
    }
    // Emptied first: a failed write ends the program through die, which must
    // not write the same bytes again.
    output::room = {out_buf, keep_screen_line ? 0 : output_limit};
    write_out(std::string_view(out_buf, size));
}

bool wait_input(int timeout_ms, bool* resumed)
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

void output::write_long(std::string_view text)
{
    collect(text);
    screen_line::add(text);
}

void end_line()
{
    write_text(line_end);
    if (line_end_writes) {
        flush_output();
    }
}

void write_line(std::string_view text)
{
    write_text(text);
    end_line();
}

std::string lines_text(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (const std::string_view line : lines) {
        text.append(line).append(line_end);
    }
    return text;
}

void write_lines(std::string_view text)
{
    write_text(text);
    if (line_end_writes) {
        flush_output();
    }
}

void write_number(double v)
{
    char digits[num::number_chars];
    const char* const end = num::format_number(v, digits);
    write_text(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void clrscr()
{
    screen_line::clear();
    const platform::Console& console = found_console();
    if (!console.clear_codes.empty()) {
        write_text(console.clear_codes);
    } else if (console.output_to_console) {
        flush_output();
        platform::clear_screen();
    }
}

void die(int status, std::string_view message)
{
    // Whatever the screen was meant to show goes out before the report.
    const std::size_t size = used();
    output::room = {out_buf, 0};
    std::string why;
    platform::write_output(std::string_view(out_buf, size), why);
    platform::restore();
    platform::write_error(message);
    std::_Exit(status);
}
