// A standard output that cannot be written ends the program promptly with
// status 1 and a message; it never spins.

#include "program.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// The result of one run: in_time tells whether the error stream closed before the wait gave up,
// and status is the raw value from waitpid(), to be read with WIFEXITED and WEXITSTATUS.
struct Ended {
    bool in_time = false;
    int status = 0;
    std::string err;
};

// Runs the program with `out` as its standard output and "xxk" as its input.
Ended run_with_output(int out)
{
    int in[2];
    int err[2];
    if (pipe(in) != 0 || pipe(err) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // The child must drop its copy of in[1] as well: while any write end is open, its standard
        // input never reaches the end.
        for (const int fd : {in[0], in[1], err[0], err[1], out}) {
            close(fd);
        }
        exec_program();
    }
    close(in[0]);
    // With the parent's copy gone, read() below returns 0 once the program's side has closed its
    // error stream, which is how the end is noticed.
    close(err[1]);
    EXPECT_EQ(write(in[1], "xxk", 3), 3);
    close(in[1]);
    Ended ended;
    char chunk[4096];
    for (;;) {
        pollfd p{err[0], POLLIN, 0};
        // The 10 seconds are counted afresh for each piece of output, not for the whole run. A
        // program that stays silent longer is killed, so that the waitpid() below returns.
        if (poll(&p, 1, 10000) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = read(err[0], chunk, sizeof chunk);
        if (n <= 0) {
            ended.in_time = true;
            break;
        }
        ended.err.append(chunk, static_cast<std::size_t>(n));
    }
    close(err[0]);
    waitpid(pid, &ended.status, 0);
    return ended;
}

int full_disk()
{
    return open("/dev/full", O_WRONLY);
}

int pipe_without_reader()
{
    int p[2];
    if (pipe(p) != 0) {
        return -1;
    }
    // Without a read end, a write raises SIGPIPE, or fails with EPIPE where that signal is
    // ignored.
    close(p[0]);
    return p[1];
}

int terminal_gone()
{
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        return -1;
    }
    // Closing the master hangs the terminal up; the slave stays a valid descriptor, but writing to
    // it fails with EIO.
    close(master);
    return slave;
}

TEST(OutputFailure, EndsTheProgramWithStatusOne)
{
    const struct {
        const char* name;
        int (*open_output)();
        const char* reason;
    } cases[] = {
        {"a full disk", full_disk, "No space left on device"},
        {"a pipe whose reader is gone", pipe_without_reader, "Broken pipe"},
        {"a terminal that went away", terminal_gone, "Input/output error"},
    };
    for (const auto& c : cases) {
        const int out = c.open_output();
        ASSERT_GE(out, 0) << c.name;
        const Ended ended = run_with_output(out);
        close(out);
        EXPECT_TRUE(ended.in_time) << c.name;
        EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 1)
            << c.name << ": " << ended.status;
        EXPECT_EQ(ended.err,
                  std::string("zwrotnica: blad zapisu na standardowe wyjscie: ") + c.reason + "\n")
            << c.name;
    }
}

} // namespace
