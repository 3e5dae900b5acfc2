// The terminal on POSIX systems: termios modes, signals and escape sequences.
#include "console/platform.hpp"
#include "console/terminal.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

termios saved_mode{};
bool mode_saved = false;
int terminal_fd = -1;
volatile sig_atomic_t in_raw = 0;
bool screen_codes = false; // whether the terminal on standard output takes them

// SIGPIPE too: a reader that goes away ends the program as it ends any filter,
// quietly by the signal, with the terminal given back first.
const int handled_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP, SIGPIPE};

// A dumb terminal, or none named, shows escape sequences as garbage; clear(1)
// writes nothing there either.
bool takes_screen_codes(const char* term)
{
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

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
    if (tcsetattr(terminal_fd, TCSANOW, &raw) != 0) {
        in_raw = 0;
    }
}

void on_signal(int sig)
{
    const int saved_errno = errno;
    const bool was_raw = in_raw != 0;
    restore_console();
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

void platform_open(Input& in)
{
    in.fd = STDIN_FILENO;
    in.tty = isatty(STDIN_FILENO) != 0;
    terminal_fd = STDIN_FILENO;
    screen_codes = isatty(STDOUT_FILENO) != 0 && takes_screen_codes(std::getenv("TERM"));
    if (in.tty && tcgetattr(STDIN_FILENO, &saved_mode) == 0) {
        mode_saved = true;
        std::atexit(restore_console);
        install_handlers();
    }
}

std::string_view platform_line_end()
{
    return "\n";
}

bool write_output(std::string_view data, std::string& why)
{
    if (write_all(STDOUT_FILENO, data)) {
        return true;
    }
    why = std::strerror(errno);
    return false;
}

void write_error(std::string_view data)
{
    write_all(STDERR_FILENO, data);
}

bool keys_from_console()
{
    return mode_saved;
}

bool read_console_key(KeyPress& key)
{
    Input& in = console_input();
    // One byte per read, so that keys typed ahead wait in the terminal in order.
    if (in_raw == 0) {
        enter_raw();
    }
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
    if (screen_codes) {
        write_text("\x1b[H\x1b[2J");
    }
}

void enter_line_mode()
{
    restore_console();
}

// Safe in a signal handler. Nothing can be done if it fails: it is already the
// way out.
void restore_console()
{
    if (in_raw != 0) {
        tcsetattr(terminal_fd, TCSANOW, &saved_mode);
        in_raw = 0;
    }
}
