// Output: what is written is collected and written out, the screen line is
// kept for the line editor, and die is the one way out on a failure.
#include "console/session.hpp"
#include "console/terminal.hpp"
#include "num/format.hpp"

#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Output into a pipe or file is collected up to this size; on the console a
// line end writes it.
constexpr std::size_t output_buffer_size = std::size_t{64} * 1024;

std::string out_buf;
// What the screen line holds since its last line end: the prompt that the
// line editor shows again after the program was continued.
std::string line_shown;

write_failure_handler on_write_failure = nullptr;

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

} // namespace

void set_write_failure_handler(write_failure_handler handler)
{
    on_write_failure = handler;
}

void session::open_output()
{
    std::atexit(flush_at_exit);
}

void session::flush_output()
{
    if (out_buf.empty()) {
        return;
    }
    const std::string data = std::move(out_buf);
    out_buf.clear();
    write_out(data);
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

void write_text(std::string_view text)
{
    out_buf.append(text);
    if (session::console().input == platform::InputModel::edited_terminal) {
        const std::size_t end = text.rfind('\n');
        if (end == std::string_view::npos) {
            line_shown.append(text);
        } else {
            line_shown.assign(text.substr(end + 1));
        }
    }
    if (out_buf.size() >= output_buffer_size) {
        session::flush_output();
    }
}

void end_line()
{
    write_text(session::console().line_end);
    if (session::console().output_to_console) {
        session::flush_output();
    }
}

void write_line(std::string_view text)
{
    write_text(text);
    end_line();
}

void write_number(double v)
{
    char digits[number_chars];
    const char* const end = format_number(v, digits);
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
    const std::string rest = std::move(out_buf);
    out_buf.clear();
    std::string why;
    platform::write_output(rest, why);
    platform::restore();
    platform::write_error(message);
    std::_Exit(status);
}
