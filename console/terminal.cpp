#include "console/terminal.hpp"

#include "console/keys.hpp"
#include "console/platform.hpp"
#include "num/format.hpp"

#include <cstdlib>
#include <string>
#include <utility>

namespace {

// How long the rest of a key's escape sequence may take to arrive; a lone Esc
// is known as such when nothing follows within this time.
constexpr int sequence_gap_ms = 50;

Input std_in;
std::string out_buf;
// The codes of the last key press that getch() has not handed out yet.
KeyPress pending;
int pending_next = 0;

} // namespace

Input& console_input()
{
    return std_in;
}

// Writes out what is buffered; a standard output that fails ends the program.
void flush_output()
{
    if (out_buf.empty()) {
        return;
    }
    std::string why;
    const bool ok = write_output(out_buf, why);
    out_buf.clear();
    if (!ok) {
        die(1, "zwrotnica: blad zapisu na standardowe wyjscie: " + why + "\n");
    }
}

KeyCodes take_key_sequence(Input& in)
{
    std::size_t length = 0;
    for (;;) {
        length = key_length(std::string_view(in.buf).substr(in.pos));
        if (length > 0) {
            break;
        }
        if (!fill(in, 1, sequence_gap_ms)) {
            length = in.buf.size() - in.pos; // it ends with what came
            break;
        }
    }
    const KeyCodes key = key_codes(std::string_view(in.buf).substr(in.pos, length));
    in.pos += length;
    return key;
}

void console_open()
{
    platform_open(std_in);
}

void write_text(std::string_view text)
{
    out_buf.append(text);
}

void end_line()
{
    out_buf.append(platform_line_end());
    flush_output();
}

void write_line(std::string_view text)
{
    write_text(text);
    end_line();
}

void write_number(double v)
{
    const std::size_t at = out_buf.size();
    out_buf.resize(at + number_chars);
    char* const first = out_buf.data() + at;
    out_buf.resize(at + static_cast<std::size_t>(format_number(v, first) - first));
}

void clrscr()
{
    platform_clrscr();
}

int getch()
{
    if (pending_next < pending.count) {
        return pending.codes[pending_next++];
    }
    flush_output();
    if (!keys_from_console()) {
        return take_byte(std_in);
    }
    do {
        if (!read_console_key(pending)) {
            pending = KeyPress{};
            pending_next = 0;
            return key_end;
        }
    } while (pending.count == 0);
    pending_next = 1;
    return pending.codes[0];
}

Read read_number(double& v)
{
    // Line mode before the prompt shows, so that nothing typed at it is lost
    // to the key-read mode.
    enter_line_mode();
    flush_output();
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

void die(int status, std::string_view message)
{
    // Whatever the screen was meant to show goes out before the report.
    const std::string rest = std::move(out_buf);
    out_buf.clear();
    std::string why;
    write_output(rest, why);
    restore_console();
    write_error(message);
    std::_Exit(status);
}
