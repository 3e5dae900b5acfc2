// The program stopped by a job-control shell and continued: the terminal is
// given back while it is stopped, and the key read or the entry goes on after.

#include "pty_session.hpp"
#include "text.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <string>

namespace {

// Stopped from a job-control shell while the menu waits for a key: line mode
// while stopped, and the key read works again, without echo, after SIGCONT.
TEST(JobControl, StopAndContinueAtTheMenu)
{
    PtyOptions options;
    options.job_control = true;
    PtySession pty(options);
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    pty.signal(SIGTSTP);
    ASSERT_TRUE(pty.wait_stopped());
    EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings()));
    pty.signal(SIGCONT);
    ASSERT_TRUE(pty.wait_mode(true));
    const std::size_t before = pty.output().size();
    pty.send("x");
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 2));
    EXPECT_EQ(pty.output().substr(before, clear.size()), clear);
    pty.send("k");
    const int status = pty.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings()));
}

// Ctrl-Z at a prompt, typed there or typed ahead, stops the program, shown
// as ^Z; continued, it takes the entry up again.
TEST(JobControl, CtrlZAtAPromptStopAndContinue)
{
    for (const bool ahead : {false, true}) {
        const std::string what = ahead ? "typed ahead" : "typed at the prompt";
        PtyOptions options;
        options.job_control = true;
        PtySession pty(options);
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1)) << what;
        if (ahead) {
            pty.send("d12\x1a");
        } else {
            ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty)) << what;
            pty.send("12");
            ASSERT_TRUE(pty.wait_for("fg[Hz] = 12")) << what;
            pty.send("\x1a");
        }
        ASSERT_TRUE(pty.wait_stopped()) << what;
        EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings())) << what;
        pty.signal(SIGCONT);
        // Continued, the program shows the prompt line again with what was
        // typed so far, and the line goes on from there.
        ASSERT_TRUE(pty.wait_for("fg[Hz] = 12", 2)) << what;
        EXPECT_TRUE(pty.wait_mode(false)) << what;
        EXPECT_FALSE(same_settings(pty.settings_at_start(), pty.settings())) << what;
        pty.send("00 8\n");
        ASSERT_TRUE(pty.wait_for("L1 = 1.59155 mH")) << what;
        EXPECT_NE(pty.output().find("fg[Hz] = 12^Zfg[Hz] = 1200 8\r\n"), std::string::npos)
            << what << ": " << testing::PrintToString(pty.output());
        ASSERT_TRUE(pty.wait_for("fg[Hz] = ", 3)) << what;
        pty.send("0\n");
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 2)) << what;
        pty.send("k");
        const int status = pty.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
    }
}

// Stopped at a prompt with the output into a pipe: the terminal shows ^Z
// and, continued, what was typed again, and not the prompt, which the pipe has.
TEST(JobControl, CtrlZAtAPromptStopAndContinueWithTheOutputIntoAPipe)
{
    PtyOptions options;
    options.job_control = true;
    options.output_on_terminal = false;
    PtySession pty(options);
    // (the output into a pipe: its lines end in \n alone)
    ASSERT_TRUE(pty.wait_for("k - koniec programu\n"));
    ASSERT_TRUE(pty.wait_mode(true));
    ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty));
    pty.send("12");
    ASSERT_TRUE(pty.wait_terminal("12"));
    pty.send("\x1a");
    ASSERT_TRUE(pty.wait_stopped());
    pty.signal(SIGCONT);
    ASSERT_TRUE(pty.wait_terminal("12", 2));
    EXPECT_TRUE(pty.wait_mode(false));
    pty.send("00 8\n");
    ASSERT_TRUE(pty.wait_for("L1 = 1.59155 mH"));
    ASSERT_TRUE(pty.wait_terminal("\r\n"));
    EXPECT_EQ(pty.terminal_output(), "12^Z12"
                                     "00 8\r\n");
    EXPECT_EQ(count(pty.output(), "fg[Hz] = "), 2U);
    pty.send("0\n");
    ASSERT_TRUE(pty.wait_for("k - koniec programu\n", 2));
    pty.send("k");
    const int status = pty.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Stopped and continued while it waits to write into a full pipe, whose
// reader has stopped reading: the interrupted write is tried again, and the
// program goes on with nothing of its output lost. Twice, so that one stop
// comes while a write has put nothing in yet.
TEST(JobControl, AWriteInterruptedByAStopGoesOn)
{
    PtyOptions options;
    options.job_control = true;
    options.output_on_terminal = false;
    PtySession pty(options);
    const std::string menu_end = "k - koniec programu\n";
    ASSERT_TRUE(pty.wait_for(menu_end));
    ASSERT_TRUE(pty.wait_mode(true));
    // 400 redraws, 160 KiB: far more than the pipe holds.
    constexpr std::size_t redraws = 400;
    pty.send(std::string(redraws, 'x'));
    for (int stop = 0; stop < 2; ++stop) {
        ASSERT_TRUE(pty.wait_writing()) << "stop " << stop;
        pty.signal(SIGTSTP);
        ASSERT_TRUE(pty.wait_stopped(5000, false)) << "stop " << stop;
        pty.signal(SIGCONT);
    }
    ASSERT_TRUE(pty.wait_for(menu_end, redraws + 1));
    pty.send("k");
    const int status = pty.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(count(pty.output(), menu_end), redraws + 1);
}

} // namespace
