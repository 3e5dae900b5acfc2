#include "console/terminal.hpp"

#include "console/arith.hpp"
#include "console/keys.hpp"
#include "console/number.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// How long the rest of a key's escape sequence may take to arrive; a lone Esc
// is known as such when nothing follows within this time.
constexpr int sequence_gap_ms = 50;

Input std_in;
std::string out_buf;
int pending_code = -1; // second code of a key without a character

termios saved_mode{};
bool mode_saved = false;
volatile sig_atomic_t in_raw = 0;

const int handled_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP};

bool write_all(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Puts the terminal back as it was found; safe at any time, repeatedly, and in
// a signal handler. Nothing can be done if it fails: it is already the way out.
void restore_terminal()
{
    if (in_raw != 0) {
        tcsetattr(std_in.fd, TCSANOW, &saved_mode);
        in_raw = 0;
    }
}

// Writes out what is buffered; a standard output that fails ends the program.
void flush_output()
{
    if (out_buf.empty()) {
        return;
    }
    const bool ok = write_all(STDOUT_FILENO, out_buf);
    const int error = errno;
    out_buf.clear();
    if (!ok) {
        die(1, std::string("zwrotnica: blad zapisu na standardowe wyjscie: ") +
                   std::strerror(error) + "\n");
    }
}

// Key reads only: no canonical lines, no echo, no signals from Ctrl-C and
// friends, no flow control, Enter as carriage return.
void enter_raw()
{
    termios raw = saved_mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Marked first: a signal that comes while the mode changes still restores.
    in_raw = 1;
    if (tcsetattr(std_in.fd, TCSANOW, &raw) != 0) {
        in_raw = 0;
    }
}

void on_signal(int sig)
{
    const int saved_errno = errno;
    const bool was_raw = in_raw != 0;
    restore_terminal();
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    // Only a stop comes back here, after SIGCONT: take up the key read again.
    struct sigaction again {};
    again.sa_handler = on_signal;
    sigemptyset(&again.sa_mask);
    sigaction(sig, &again, nullptr);
    if (was_raw) {
        enter_raw();
    }
    errno = saved_errno;
}

void install_handlers()
{
    for (const int sig : handled_signals) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) {
            continue; // started with the signal ignored (nohup): keep it so
        }
        struct sigaction sa {};
        sa.sa_handler = on_signal;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

} // namespace

void console_open()
{
    std_in.fd = STDIN_FILENO;
    std_in.tty = isatty(STDIN_FILENO) != 0;
    // A closed reader of our output is reported by write(), not by a signal.
    signal(SIGPIPE, SIG_IGN);
    if (std_in.tty && tcgetattr(STDIN_FILENO, &saved_mode) == 0) {
        mode_saved = true;
        std::atexit(restore_terminal);
        install_handlers();
    }
    fp_clear();
}

void write_text(std::string_view text)
{
    out_buf.append(text);
}

void end_line()
{
    out_buf.push_back('\n');
    flush_output();
}

void write_line(std::string_view text)
{
    write_text(text);
    end_line();
}

void write_number(double v)
{
    write_text(format_number(v));
}

void clrscr()
{
    if (isatty(STDOUT_FILENO) != 0) {
        write_text("\x1b[H\x1b[2J");
    }
}

int getch()
{
    if (pending_code >= 0) {
        const int code = pending_code;
        pending_code = -1;
        return code;
    }
    flush_output();
    if (!std_in.tty || !mode_saved) {
        return take_byte(std_in);
    }
    // Raw mode only for this one key; one byte per read, so that keys typed
    // ahead wait in the terminal in order.
    enter_raw();
    int code = -1;
    if (std_in.pos < std_in.buf.size() || fill(std_in, 1)) {
        code = static_cast<unsigned char>(std_in.buf[std_in.pos]);
    }
    if (code == esc_byte) {
        std::size_t length = 0;
        for (;;) {
            length = key_length(std::string_view(std_in.buf).substr(std_in.pos));
            if (length > 0) {
                break;
            }
            if (!fill(std_in, 1, sequence_gap_ms)) {
                length = std_in.buf.size() - std_in.pos; // it ends with what came
                break;
            }
        }
        const KeyCodes key = key_codes(std::string_view(std_in.buf).substr(std_in.pos, length));
        std_in.pos += length;
        code = key.first;
        pending_code = key.second;
    } else if (code >= 0) {
        ++std_in.pos;
    }
    restore_terminal();
    return code;
}

Read read_number(double& v)
{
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
    write_all(STDOUT_FILENO, rest);
    restore_terminal();
    write_all(STDERR_FILENO, message);
    _exit(status);
}
