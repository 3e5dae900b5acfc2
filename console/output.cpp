// Output: what is written is collected and written out, the screen line is
// kept for the line editor, and die is the one way out on a failure.
#include "console/session.hpp"
#include "console/terminal.hpp"
#include "num/format.hpp"

#include <algorithm>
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

// What the screen line holds since its last line end: the prompt that the
// line editor shows again after the program was continued.
std::string line_shown;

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
    session::flush_output();
}

// Puts a piece of text into the buffer, written out when the limit is
// reached. A piece wider than the room left (none of the program's own is)
// goes out after what is collected, as it is.
void collect(std::string_view text)
{
    if (text.size() > output_room - used()) {
        session::flush_output();
        if (text.size() >= output_limit) {
            write_out(text);
            return;
        }
    }
    std::memcpy(output::room.next, text.data(), text.size());
    output::room.next += text.size();
    if (used() >= output_limit) {
        session::flush_output();
    }
    output::room.left = keep_screen_line ? 0 : output_limit - used();
}

// The screen line is kept as far as a prompt line can matter: its prompts
// and a line typed there, which the line editor keeps up to 4,095 bytes.
// What a longer line shows beyond is not kept, so that however much is typed
// at a prompt, its echo costs no memory.
constexpr std::size_t screen_line_room = std::size_t{16} * 1024;

void keep_on_screen_line(std::string_view text)
{
    const std::size_t end = text.rfind('\n');
    if (end != std::string_view::npos) {
        line_shown.clear();
        text.remove_prefix(end + 1);
    }
    line_shown.append(
        text.substr(0, screen_line_room - std::min(screen_line_room, line_shown.size())));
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

void session::input_failed()
{
    if (on_read_failure != nullptr) {
        on_read_failure(platform::read_failure());
    }
    die(1, ""); // no handler, or one that returned
}

void session::open_output()
{
    const platform::Console& found = console();
    line_end = found.line_end;
    keep_screen_line = found.input == platform::InputModel::edited_terminal;
    line_end_writes = found.output_to_console;
    output::room.left = keep_screen_line ? 0 : output_limit - used();
    std::atexit(flush_at_exit);
}

void session::flush_output()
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

std::string_view session::screen_line()
{
    return line_shown;
}

// The reader of standard output went away while the program waited: the
// next write ends the program as a write there always does (by SIGPIPE, or
// with the write error where SIGPIPE is ignored). Nothing reaches a reader.
void session::output_gone()
{
    flush_output();
    write_out(console().line_end);
}

void output::write_long(std::string_view text)
{
    collect(text);
    if (keep_screen_line) {
        keep_on_screen_line(text);
    }
}

void end_line()
{
    write_text(line_end);
    if (line_end_writes) {
        session::flush_output();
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
        session::flush_output();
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
    line_shown.clear();
    const platform::Console& console = session::console();
    if (!console.clear_codes.empty()) {
        write_text(console.clear_codes);
    } else if (console.output_to_console) {
        session::flush_output();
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
