/*
 * Runs the program on a pseudo-terminal of 80 by 25 and plays the user at it: types keys, sends
 * signals, and watches the output and the line settings. Output is gathered only by drain(), which
 * the waits and finish() call, and it piles up in out_, so wait_for() counts matches since the
 * start of the session. Signals must be sent before finish() succeeds, as that sets pid_ to -1,
 * which kill() takes to mean every process it may signal.
 */
#include "pty_session.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#ifndef ZW_PROGRAM
#error "ZW_PROGRAM must name the program under test"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll() would take that as waiting without limit. Part of a millisecond is
// cut off: 0.4 ms left gives 0, which the callers treat as expired.
int ms_left(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

PtySession::PtySession()
{
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
        char program[] = ZW_PROGRAM;
        char* argv[] = {program, nullptr};
        execv(program, argv);
        _exit(127);
    }
    tcgetattr(master_, &start_);
}

PtySession::~PtySession()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
}

// Waits for output up to the timeout, then reads one piece of at most 4096 bytes; callers loop for
// more.
void PtySession::drain(int timeout_ms)
{
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) {
        return;
    }
    char chunk[4096];
    const ssize_t n = read(master_, chunk, sizeof chunk);
    if (n > 0) {
        out_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // Stepping on by one character counts overlapping matches too: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

bool PtySession::wait_for(const std::string& text, std::size_t times, int timeout_ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (count(out_, text) < times) {
        if (ms_left(deadline) == 0) {
            return false;
        }
        drain(ms_left(deadline));
    }
    return true;
}

bool PtySession::wait_mode(bool raw, int timeout_ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const bool is_raw = (settings().c_lflag & ICANON) == 0;
        if (is_raw == raw) {
            return true;
        }
        if (ms_left(deadline) == 0) {
            return false;
        }
        // Serves as the pause between two looks at the settings, and keeps the program from
        // blocking on a full terminal buffer.
        drain(5);
    }
}

void PtySession::send(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void PtySession::signal(int sig)
{
    kill(pid_, sig);
}

int PtySession::finish(int timeout_ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // The process is reaped and its number may be reused, so the destructor must not kill
            // or wait for it.
            pid_ = -1;
            drain(0);
            return status;
        }
        if (ms_left(deadline) == 0) {
            return -1;
        }
        drain(10);
    }
}

termios PtySession::settings() const
{
    termios t{};
    tcgetattr(master_, &t);
    return t;
}

bool same_settings(const termios& a, const termios& b)
{
    // Line speeds are left out of the comparison.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}
