// The console on POSIX systems: termios modes, signals, poll and read/write.
#include "console/platform.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

termios saved_mode{};
bool mode_saved = false;
// The termios of each mode, built once from the saved one.
termios key_mode{};
termios editing_mode{};
// The mode the terminal is in: found, keys or editing. Set before the change,
// so that a signal during it still restores; lock-free, so that the signal
// handlers may read and set it.
std::atomic<platform::Mode> in_mode{platform::Mode::found};
static_assert(std::atomic<platform::Mode>::is_always_lock_free);
// Set by the stop handler once the program is continued.
volatile sig_atomic_t resumed = 0;
// Whether standard output is watched for its reader going away.
bool watch_output = false;
// The errno of the last read that failed.
int read_errno = 0;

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

// Puts the terminal in key or editing mode.
void apply(platform::Mode which)
{
    in_mode = which;
    const termios& t = which == platform::Mode::keys ? key_mode : editing_mode;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &t) != 0) {
        in_mode = platform::Mode::found;
    }
}

// The character of a signal key in the terminal's settings found at start,
// _POSIX_VDISABLE for another signal.
cc_t key_of(int sig)
{
    switch (sig) {
    case SIGINT: return saved_mode.c_cc[VINTR];
    case SIGQUIT: return saved_mode.c_cc[VQUIT];
    case SIGTSTP: return saved_mode.c_cc[VSUSP];
    default: return _POSIX_VDISABLE;
    }
}

// At a prompt the program echoes, not the terminal: a signal key typed there
// (a signal the terminal's driver sent) is shown as the terminal's own line
// mode shows it, ^C where it shows control characters so, as the line editor
// shows one typed ahead.
void show_signal_key(int sig, const siginfo_t* info)
{
#ifdef SI_KERNEL
    const cc_t c = key_of(sig);
    if (info->si_code != SI_KERNEL || c == _POSIX_VDISABLE) {
        return;
    }
    if (c >= 0x20 && c != 0x7f) {
        const char shown = static_cast<char>(c);
        write_all(STDIN_FILENO, std::string_view(&shown, 1));
    } else if ((saved_mode.c_lflag & ECHOCTL) != 0) {
        const char shown[2] = {'^', static_cast<char>(c ^ 0x40)};
        write_all(STDIN_FILENO, std::string_view(shown, sizeof shown));
    }
#else
    (void)sig;
    (void)info; // no way to tell a key from a kill(1)
#endif
}

void on_signal(int sig, siginfo_t* info, void* /*context*/)
{
    const int saved_errno = errno;
    const platform::Mode was = in_mode;
    if (was == platform::Mode::editing) {
        show_signal_key(sig, info);
    }
    platform::restore();
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    // Only a stop comes back here, after SIGCONT: the mode as it was.
    struct sigaction again {};
    again.sa_sigaction = on_signal;
    again.sa_flags = SA_SIGINFO;
    sigemptyset(&again.sa_mask);
    sigaction(sig, &again, nullptr);
    if (was != platform::Mode::found) {
        apply(was);
    }
    resumed = 1;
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
        sa.sa_sigaction = on_signal;
        sa.sa_flags = SA_SIGINFO;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

int edit_char(const termios& t, int index)
{
    const cc_t c = t.c_cc[index];
    return c == _POSIX_VDISABLE ? -1 : c;
}

} // namespace

platform::Console platform::open()
{
    Console found;
    found.output_to_console = isatty(STDOUT_FILENO) != 0;
    if (found.output_to_console && takes_screen_codes(std::getenv("TERM"))) {
        found.clear_codes = "\x1b[H\x1b[2J";
    }
    // Only a pipe or socket can lose its reader; a file or device never does.
    struct stat out {};
    watch_output =
        fstat(STDOUT_FILENO, &out) == 0 && (S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode));
    if (isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &saved_mode) == 0) {
        mode_saved = true;
        found.input = InputModel::edited_terminal;
        found.edit.erase = edit_char(saved_mode, VERASE);
        found.edit.kill = edit_char(saved_mode, VKILL);
        found.edit.word_erase = edit_char(saved_mode, VWERASE);
        found.edit.eof = edit_char(saved_mode, VEOF);
        // A terminal found without its signal keys (stty -isig) keeps them
        // off at a prompt too: there they are keys like any other.
        const bool signals = (saved_mode.c_lflag & ISIG) != 0;
        found.edit.interrupt = signals ? edit_char(saved_mode, VINTR) : -1;
        found.edit.quit = signals ? edit_char(saved_mode, VQUIT) : -1;
        found.edit.suspend = signals ? edit_char(saved_mode, VSUSP) : -1;
        found.edit.echo_control = (saved_mode.c_lflag & ECHOCTL) != 0;
        // Keys: no canonical lines, no echo, no signals from Ctrl-C and
        // friends, no flow control, Enter as carriage return.
        key_mode = saved_mode;
        key_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        key_mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
        key_mode.c_cc[VMIN] = 1;
        key_mode.c_cc[VTIME] = 0;
        // A prompt edited by the program: the same, with the signals as
        // found.
        editing_mode = key_mode;
        editing_mode.c_lflag |= saved_mode.c_lflag & ISIG;
        std::atexit(restore);
        install_handlers();
    }
    return found;
}

void platform::set_mode(Mode mode)
{
    if (!mode_saved) {
        return;
    }
    switch (mode) {
    case Mode::keys:
    case Mode::editing: apply(mode); break;
    case Mode::found:
    case Mode::lines: restore(); break;
    }
}

// As the terminal's driver does, to its foreground, which the program is in
// while it reads a prompt; the signal's handler then restores and ends or
// stops the program, or, where the signal was ignored, nothing happens.
void platform::signal_key(SignalKey key)
{
    int sig = SIGINT;
    if (key == SignalKey::quit) {
        sig = SIGQUIT;
    } else if (key == SignalKey::suspend) {
        sig = SIGTSTP;
    }
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    if (foreground <= 0 || killpg(foreground, sig) != 0) {
        raise(sig);
    }
}

// Safe in a signal handler. Nothing can be done if it fails: it is already the
// way out.
void platform::restore()
{
    if (in_mode != Mode::found) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
        in_mode = Mode::found;
    }
}

platform::Wait platform::wait_input(int timeout_ms)
{
    pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {STDOUT_FILENO, 0, 0}};
    for (;;) {
        if (resumed != 0) {
            resumed = 0;
            return Wait::resumed;
        }
        const int n = poll(p, watch_output ? 2 : 1, timeout_ms);
        if (n > 0 && watch_output && (p[1].revents & (POLLERR | POLLHUP)) != 0) {
            watch_output = false; // told once; the write that follows reports it
            return Wait::output_closed;
        }
        if (n > 0) {
            return Wait::ready;
        }
        if (n == 0) {
            return Wait::timeout;
        }
        if (errno != EINTR) {
            return Wait::ready; // let the read report the problem
        }
    }
}

platform::Got platform::read_bytes(char* data, std::size_t size, std::size_t& got)
{
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, data, size);
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            return Got::data;
        }
        if (n == 0) {
            return Got::end;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Standard input was left non-blocking: wait for it as a
            // blocking read would.
            pollfd p = {STDIN_FILENO, POLLIN, 0};
            poll(&p, 1, -1);
            continue;
        }
        if (errno != EINTR) {
            read_errno = errno;
            return Got::failed;
        }
    }
}

std::string platform::read_failure()
{
    return std::strerror(read_errno);
}

platform::Got platform::read_event(KeyEvent& /*event*/)
{
    return Got::failed; // a terminal sends bytes
}

platform::Got platform::read_line(std::u16string& /*line*/)
{
    return Got::failed; // a terminal sends bytes
}

bool platform::write_output(std::string_view data, std::string& why)
{
    if (write_all(STDOUT_FILENO, data)) {
        return true;
    }
    why = std::strerror(errno);
    return false;
}

void platform::write_echo(std::string_view data)
{
    // A terminal is open for reading and writing alike.
    write_all(STDIN_FILENO, data);
}

void platform::write_error(std::string_view data)
{
    write_all(STDERR_FILENO, data);
}

void platform::clear_screen() {}

// No page holds a terminal.
void platform::tell_design(char /*section*/, const double* /*entries*/, std::size_t /*entry_count*/,
                           const double* /*values*/, std::size_t /*value_count*/)
{
}
