/*
 * Runs the program over pipes and returns what it wrote and how it ended. Both public functions go
 * through run_started, which repeats a start that wine failed to make, and run_held, which forks
 * the child and serves input, output and error output in one poll loop, so that a full pipe on one
 * side cannot block the other. Input can be held at a byte position until a given text has
 * appeared in the output.
 */
#include "run_program.hpp"

#include "program.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>

#ifndef ZW_PROGRAM_CRLF
#define ZW_PROGRAM_CRLF 0
#endif

namespace {

// A program that ends its lines in CR LF is read with LF line ends, so that
// the same transcripts hold. A bare LF from it stays visible as an error.
std::string lf_line_ends(const std::string& text)
{
    std::string lf;
    lf.reserve(text.size());
    // Looks back in text and not in lf, where the CR is already dropped: "a\r\nb\n" becomes
    // "a\nb[LF without CR]\n". A CR without an LF after it is kept.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            lf += "[LF without CR]";
        }
        lf.push_back(text[i]);
    }
    return lf;
}

} // namespace

namespace {

// The input after `hold_at` bytes waits until the output holds `hold_until`.
Outcome run_held(const std::string& input, const std::vector<std::string>& args, int timeout_ms,
                 Redirect redirect, sigpipe on_sigpipe, std::size_t cap, std::size_t hold_at,
                 const std::string& hold_until)
{
    // Must come before the pipes are made: a pipe end numbered 0 to 2 would be overwritten by the
    // child's dup2 calls.
    keep_standard_fds_open();
    int to_child[2];
    int from_child[2];
    int err_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0 || pipe(err_child) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (redirect.in == Redirect::closed) {
            close(STDIN_FILENO);
        } else {
            dup2(redirect.in >= 0 ? redirect.in : to_child[0], STDIN_FILENO);
        }
        dup2(redirect.out >= 0 ? redirect.out : from_child[1], STDOUT_FILENO);
        dup2(err_child[1], STDERR_FILENO);
        // If the child kept to_child[1], it would never see the end of its own input. The test for
        // numbers above 2 also passes over a Redirect's -1 and closed.
        for (const int fd : {to_child[0], to_child[1], from_child[0], from_child[1], err_child[0],
                             err_child[1], redirect.in, redirect.out}) {
            if (fd > STDERR_FILENO) {
                close(fd);
            }
        }
        exec_program(args, on_sigpipe);
    }
    // The loop below ends when both outputs reach their end, which cannot happen while the test
    // itself holds their write ends.
    close(to_child[0]);
    close(from_child[1]);
    close(err_child[1]);
    // Makes a write to a program that stopped reading fail with EPIPE instead of ending the test
    // process. It comes after the fork and stays in force in the test from here on.
    signal(SIGPIPE, SIG_IGN);
    // A blocking write of a long input could wait for a program that is itself waiting for its
    // output to be read.
    fcntl(to_child[1], F_SETFL, O_NONBLOCK);

    Outcome run;
    std::size_t written = 0;
    bool held = hold_at < input.size();
    int in_fd = to_child[1];
    if (input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    bool out_open = true;
    bool err_open = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (out_open || err_open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        // poll() skips a negative descriptor and reports no events for it; this is how a finished
        // stream, a closed input and a held input drop out.
        pollfd fds[3] = {{out_open ? from_child[0] : -1, POLLIN, 0},
                         {err_open ? err_child[0] : -1, POLLIN, 0},
                         {held && written == hold_at ? -1 : in_fd, POLLOUT, 0}};
        if (poll(fds, 3, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        char chunk[65536];
        for (int i = 0; i < 2; ++i) {
            // A hang-up is read as well: bytes may still be in the pipe, and only a read of 0
            // marks its end.
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                (i == 0 ? run.out : run.err).append(chunk, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                (i == 0 ? out_open : err_open) = false;
            }
        }
        // The hold is lifted only once the first part is fully written, and only standard output
        // is searched.
        if (held && written == hold_at && run.out.find(hold_until) != std::string::npos) {
            held = false;
        }
        if (run.out.size() + run.err.size() > cap) {
            run.over_cap = true;
            kill(pid, SIGKILL);
            ADD_FAILURE() << "the program wrote more than " << cap
                          << " bytes and was stopped there; the first of them: "
                          << testing::PrintToString(run.out.substr(0, 200));
            break;
        }
        if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            // With hold_at 3 and 8 bytes of input, writes stop at 3 until the hold is lifted, then
            // bytes 3 to 7 follow.
            const std::size_t end = held ? hold_at : input.size();
            const ssize_t n = write(in_fd, input.data() + written, end - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                // Counting everything as written makes the next step close the pipe, while the
                // loop goes on collecting output.
                written = input.size(); // the program stopped reading
            }
            if (written == input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
    }
    // Still open when the loop ended before all the input was written; closed before waitpid, so
    // that a program reading it meets the end.
    if (in_fd >= 0) {
        close(in_fd);
    }
    close(from_child[0]);
    close(err_child[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program killed for its time or its cap shows SIGKILL in signal and keeps status at -1.
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    if (ZW_PROGRAM_CRLF != 0) {
        run.out = lf_line_ends(run.out);
        run.err = lf_line_ends(run.err);
    }
    return run;
}

// wine, the wrapper of the Windows build's tests, now and then fails to
// start a process and says so itself ("ShellExecuteEx failed", after its
// "Application could not be started"), words the program never writes: such
// a start is tried again, twice at most. The program has read nothing then.
bool wine_did_not_start_it(const Outcome& run)
{
    constexpr std::string_view said = "ShellExecuteEx failed";
    // Without a wrapper the words are not looked for, so a native program that prints them is not
    // run again.
    return !wrapper_words().empty() &&
           (run.out.find(said) != std::string::npos || run.err.find(said) != std::string::npos);
}

Outcome run_started(const std::string& input, const std::vector<std::string>& args, int timeout_ms,
                    Redirect redirect, sigpipe on_sigpipe, std::size_t cap, std::size_t hold_at,
                    const std::string& hold_until)
{
    Outcome run;
    for (int attempt = 0; attempt < 3; ++attempt) {
        run = run_held(input, args, timeout_ms, redirect, on_sigpipe, cap, hold_at, hold_until);
        if (!wine_did_not_start_it(run)) {
            break;
        }
    }
    return run;
}

} // namespace

Outcome run_program(const std::string& input, const std::vector<std::string>& args, int timeout_ms,
                    Redirect redirect, sigpipe on_sigpipe, std::size_t cap)
{
    // A hold point at the input's end means no hold, so the empty text is never searched for.
    return run_started(input, args, timeout_ms, redirect, on_sigpipe, cap, input.size(), "");
}

Outcome run_program_in_two_parts(const std::string& first, const std::string& shown,
                                 const std::string& second)
{
    return run_started(first + second, {}, 10000, {}, sigpipe::default_action, capture_cap,
                       first.size(), shown);
}
