// Standard input and output failing under the program: an output that cannot
// be written ends it promptly with status 1 and a message, an input that fails
// ends it like the end of input; it never spins. (A pipe without a reader is
// no such failure: unix_tool_test.cpp.)

#include "run_program.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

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

// The terminal went away under the program: reads fail, and the program ends
// as at the end of input, after drawing the menu once.
TEST(InputFailure, AReadErrorEndsTheProgramLikeTheEndOfInput)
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
