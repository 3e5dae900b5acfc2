// Standard input and output failing under the program: an output that cannot
// be written, and an input that cannot be read, end it promptly with status 1
// and a message; it never spins. (A pipe without a reader is
// no such failure: unix_tool_test.cpp.)

#include "run_program.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <string>

namespace {

int full_disk()
{
    return open("/dev/full", O_WRONLY);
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
        {"a terminal that went away", terminal_gone, "Input/output error"},
    };
    for (const auto& c : cases) {
        const int out = c.open_output();
        ASSERT_GE(out, 0) << c.name;
        const Outcome ended = run_program("xxk", {}, 10000, {-1, out});
        close(out);
        EXPECT_FALSE(ended.timed_out) << c.name;
        EXPECT_EQ(ended.status, 1) << c.name << ", signal " << ended.signal;
        EXPECT_EQ(ended.err,
                  std::string("zwrotnica: blad zapisu na standardowe wyjscie: ") + c.reason + "\n")
            << c.name;
    }
}

int directory()
{
    return open("/", O_RDONLY | O_DIRECTORY);
}

int closed_descriptor()
{
    return Redirect::closed;
}

// The program on a terminal of which it is not in the foreground, with
// SIGTTIN and SIGTTOU ignored, as a job left behind by its shell: reads of
// the terminal fail (EIO).
Outcome run_behind_the_terminal()
{
    Outcome run;
    int master = -1;
    int slave = -1;
    int out[2];
    int err[2];
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe(out) != 0 ||
        pipe(err) != 0) {
        return run;
    }
    const pid_t leader = fork();
    if (leader == 0) {
        // The terminal's session leader, in the foreground, runs the program
        // in a process group of its own.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            alarm(10); // should the program wait for good, it ends
            signal(SIGTTIN, SIG_IGN);
            signal(SIGTTOU, SIG_IGN);
            dup2(slave, STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            for (const int fd : {master, slave, out[0], out[1], err[0], err[1]}) {
                close(fd);
            }
            exec_program();
        }
        int status = 0;
        waitpid(job, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    close(slave);
    close(out[1]);
    close(err[1]);
    // A key on the terminal, so that the wait for input ends and the read of
    // it fails; were it read, it would end the program with status 0.
    if (write(master, "k", 1) != 1) {
        return run;
    }
    // Both outputs are far below a pipe's capacity: read one after the other.
    char chunk[4096];
    for (ssize_t n = 0; (n = read(out[0], chunk, sizeof chunk)) > 0;) {
        run.out.append(chunk, static_cast<std::size_t>(n));
    }
    for (ssize_t n = 0; (n = read(err[0], chunk, sizeof chunk)) > 0;) {
        run.err.append(chunk, static_cast<std::size_t>(n));
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(leader, &status, 0);
    close(master);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Standard input that cannot be read is a failure as output that cannot be
// written is, never taken for the end of input: a message naming it and the
// reason, status 1, after the screen drawn so far.
TEST(InputFailure, AReadErrorEndsTheProgramWithStatusOne)
{
    const struct {
        const char* name;
        int (*open_input)();
        const char* reason;
    } cases[] = {
        {"a directory", directory, "Is a directory"},
        {"a closed descriptor", closed_descriptor, "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        const int in = c.open_input();
        ASSERT_TRUE(in >= 0 || in == Redirect::closed) << c.name;
        const Outcome ended = run_program("", {}, 10000, {in, -1});
        if (in >= 0) {
            close(in);
        }
        EXPECT_FALSE(ended.timed_out) << c.name;
        EXPECT_EQ(ended.status, 1) << c.name << ", signal " << ended.signal;
        const std::string message = "zwrotnica: blad odczytu ze standardowego wejscia: ";
        if (windows_program()) {
            // The reason, in the words mapped from wine's error.
            EXPECT_EQ(ended.err.substr(0, message.size()), message) << c.name;
        } else {
            EXPECT_EQ(ended.err, message + c.reason + "\n") << c.name;
        }
        EXPECT_EQ(ended.out.substr(0, 14), "PROJEKTOWANIE ") << c.name;
        EXPECT_EQ(ended.out.find("PROJEKTOWANIE", 1), std::string::npos) << c.name;
    }
    if (windows_program()) {
        return; // no POSIX terminal
    }
    const Outcome behind = run_behind_the_terminal();
    EXPECT_EQ(behind.status, 1) << "behind the terminal";
    EXPECT_EQ(behind.err, "zwrotnica: blad odczytu ze standardowego wejscia: Input/output error\n");
    EXPECT_EQ(behind.out.substr(0, 14), "PROJEKTOWANIE ");
}

// A terminal that went away under the program before it started gives no
// input: its end, at the menu, after drawing it once.
TEST(InputFailure, ATerminalGoneEndsTheInput)
{
    const int in = terminal_gone();
    ASSERT_GE(in, 0);
    const Outcome ended = run_program("", {}, 10000, {in, -1});
    close(in);
    EXPECT_FALSE(ended.timed_out);
    EXPECT_EQ(ended.status, 0) << "signal " << ended.signal;
    EXPECT_EQ(ended.err, "");
    EXPECT_EQ(ended.out.substr(0, 14), "PROJEKTOWANIE ");
    EXPECT_EQ(ended.out.find("PROJEKTOWANIE", 1), std::string::npos);
}

} // namespace
