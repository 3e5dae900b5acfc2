// Standard input and output failing under the program: an output that cannot
// be written ends it promptly with status 1 and a message, an input that fails
// ends it like the end of input; it never spins.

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

struct Ended {
    bool in_time = false;
    int status = 0;
    std::string out;
    std::string err;
};

// Reads `fd` to its end into `text`; false when nothing came for 10 s.
bool read_all(int fd, std::string& text)
{
    char chunk[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) {
            return false;
        }
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) {
            return true;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

// Runs the program on the descriptors given; -1 stands for a pipe of the
// test's own (the input "xxk", or the output collected).
Ended run_with(int in_fd, int out_fd)
{
    keep_standard_fds_open();
    int in[2];
    int out[2];
    int err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in_fd >= 0 ? in_fd : in[0], STDIN_FILENO);
        dup2(out_fd >= 0 ? out_fd : out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1], in_fd, out_fd}) {
            if (fd > STDERR_FILENO) {
                close(fd);
            }
        }
        exec_program();
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    EXPECT_EQ(write(in[1], "xxk", 3), 3);
    close(in[1]);
    Ended ended;
    ended.in_time = read_all(out[0], ended.out) && read_all(err[0], ended.err);
    if (!ended.in_time) {
        kill(pid, SIGKILL);
    }
    close(out[0]);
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
        const Ended ended = run_with(-1, out);
        close(out);
        EXPECT_TRUE(ended.in_time) << c.name;
        EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 1)
            << c.name << ": " << ended.status;
        EXPECT_EQ(ended.err,
                  std::string("zwrotnica: blad zapisu na standardowe wyjscie: ") + c.reason + "\n")
            << c.name;
    }
}

// The terminal went away under the program: reads fail, and the program ends
// as at the end of input, after drawing the menu once.
TEST(InputFailure, AReadErrorEndsTheProgramLikeTheEndOfInput)
{
    const int in = terminal_gone();
    ASSERT_GE(in, 0);
    const Ended ended = run_with(in, -1);
    close(in);
    EXPECT_TRUE(ended.in_time);
    EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0) << ended.status;
    EXPECT_EQ(ended.err, "");
    EXPECT_EQ(ended.out.substr(0, 14), "PROJEKTOWANIE ");
    EXPECT_EQ(ended.out.find("PROJEKTOWANIE", 1), std::string::npos);
}

} // namespace
