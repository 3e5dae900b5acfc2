// The program on a terminal: the screen is cleared, keys are not echoed, the
// terminal's own line mode serves number entry, and the terminal is given back
// as it was found.

#include "pty_session.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string clear = "\x1b[H\x1b[2J";
const std::string last_menu_line = "k - koniec programu\r\n";

// Waits for the menu to be drawn for the n-th time and the key read to begin.
void await_menu(PtySession& pty, std::size_t n)
{
    pty.wait_for(last_menu_line, n);
    ASSERT_EQ(count(pty.output(), last_menu_line), n) << testing::PrintToString(pty.output());
    ASSERT_TRUE(pty.wait_mode(true));
}

// Opens the low-pass dialog and waits for its first prompt, in line mode.
void await_lowpass_prompt(PtySession& pty)
{
    pty.send("d");
    ASSERT_TRUE(pty.wait_for("fg[Hz] = "));
    ASSERT_TRUE(pty.wait_mode(false));
}

TEST(Terminal, MenuKeysAreNotEchoedAndTheTerminalIsGivenBack)
{
    PtySession pty;
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    // The screen is cleared first: nothing comes before the clear sequence.
    EXPECT_EQ(pty.output().substr(0, clear.size()), clear);
    EXPECT_EQ(pty.output().substr(clear.size(), 14), "PROJEKTOWANIE ");
    // Keys that only redraw the menu: a letter, Ctrl-C, a lone Esc, and a
    // cursor key whose sequence ends in 'd' (two codes, two redraws).
    const struct {
        std::string key;
        std::size_t redraws;
    } keys[] = {{"x", 1}, {"\x03", 1}, {"\x1b", 1}, {"\x1b[1;5d", 2}};
    std::size_t menus = 1;
    for (const auto& [key, redraws] : keys) {
        const std::size_t before = pty.output().size();
        pty.send(key);
        menus += redraws;
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, menus));
        const std::string drawn = pty.output().substr(before);
        EXPECT_EQ(drawn.substr(0, clear.size()), clear) << testing::PrintToString(key);
        EXPECT_EQ(drawn.find("Zadane"), std::string::npos) << testing::PrintToString(key);
    }
    EXPECT_FALSE(same_settings(pty.settings_at_start(), pty.settings()))
        << "the key is read in the terminal's raw mode";
    pty.send("k");
    const int status = pty.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // 'k' is not echoed, and the menu stays on the screen.
    const std::string tail = pty.output().substr(pty.output().size() - last_menu_line.size());
    EXPECT_EQ(tail, last_menu_line);
    EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings()));
}

// Keys typed ahead are neither lost nor echoed when the mode changes between
// them: x redraws the menu once, then d opens the low-pass dialog.
TEST(Terminal, KeysTypedAheadAreTakenInOrder)
{
    PtySession pty;
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    // The first screen: the clear sequence and the menu.
    const std::string menu_screen = pty.output();
    pty.send("xd");
    ASSERT_TRUE(pty.wait_for("fg[Hz] = "));
    EXPECT_EQ(pty.output(), menu_screen + menu_screen + clear +
                                "Zadane parametry (dla 0 wyjscie):\r\n\r\nfg[Hz] = ");
    EXPECT_EQ(count(pty.output(), last_menu_line), 2U);
    pty.send("0\nk");
    EXPECT_EQ(pty.finish(), 0);
}

// From the first key read on, the menu is redrawn in the key-read mode: with
// the terminal full, the program waits in the middle of a redraw, and a key
// typed then would be echoed into the menu if the line mode were back.
TEST(Terminal, TheMenuIsRedrawnInTheKeyReadMode)
{
    PtySession pty;
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    const std::size_t keys = 200; // far more menus than the terminal holds
    pty.send(std::string(keys, 'x'));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(same_settings(pty.settings_at_start(), pty.settings()));
    ASSERT_TRUE(pty.wait_for(last_menu_line, keys + 1, 20000));
    EXPECT_EQ(pty.output().find('x'), std::string::npos);
    pty.send("k");
    EXPECT_EQ(pty.finish(), 0);
}

TEST(Terminal, NumbersAreTypedInTheTerminalsLineMode)
{
    PtySession pty;
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty));
    // The terminal echoes the entry, and its own editing keys work: the
    // backspace (DEL) takes back the mistyped 9.
    pty.send("10009\x7f\n");
    ASSERT_TRUE(pty.wait_for("Robc[ohm] = "));
    EXPECT_NE(pty.output().find("fg[Hz] = 10009\b \b\r\nRobc[ohm] = "), std::string::npos)
        << testing::PrintToString(pty.output());
    pty.send("8\n");
    ASSERT_TRUE(pty.wait_for("L1 = 1.90986 mH"));
    // Ctrl-D at a prompt leaves the dialog like 0.
    ASSERT_TRUE(pty.wait_for("fg[Hz] = ", 2));
    pty.send("\x04");
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 2));
    pty.send("k");
    const int status = pty.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings()));
}

} // namespace

namespace {

// Every way the program can end, from the key read (raw mode) and from number
// entry (line mode): the terminal's settings afterwards equal those before.
TEST(Terminal, EveryWayOutGivesTheTerminalBack)
{
    enum class Where { menu, prompt };
    struct Way {
        std::string name;
        Where where;
        std::string keys; // sent there, if any
        int sig;          // sent there, if not 0
        int exit_status;  // when no signal ends the program
    };
    std::vector<Way> ways = {
        {"k", Where::menu, "k", 0, 0},
    };
    for (const int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
        ways.push_back({strsignal(sig), Where::menu, "", sig, 0});
        ways.push_back({strsignal(sig), Where::prompt, "", sig, 0});
    }
    for (const Way& way : ways) {
        const std::string what =
            way.name + (way.where == Where::menu ? " at the menu" : " at a prompt");
        PtySession pty;
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
        if (way.where == Where::prompt) {
            ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty));
        }
        pty.send(way.keys);
        if (way.sig != 0) {
            pty.signal(way.sig);
        }
        const int status = pty.finish();
        if (way.sig != 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == way.sig)
                << what << ": " << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == way.exit_status)
                << what << ": " << status;
        }
        EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings())) << what;
    }
}

// The fault exit: the report goes out and the terminal comes back.
TEST(TerminalFault, AnArithmeticFaultGivesTheTerminalBack)
{
    PtySession pty;
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty));
    pty.send("1e-300 1e6\n");
    const int status = pty.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    // The error output is the same terminal here.
    EXPECT_NE(pty.output().find("Wynik:\r\nFloating point error: Overflow.\r\n"
                                "Abnormal program termination\r\n"),
              std::string::npos);
    EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings()));
}

// Stopped from a job-control shell while the menu waits for a key: line mode
// while stopped, and the key read works again, without echo, after SIGCONT.
TEST(Terminal, StopAndContinueAtTheMenu)
{
    PtySession pty(true);
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    pty.signal(SIGTSTP);
    for (int i = 0; i < 500 && pty.state() != 'T'; ++i) {
        pty.wait_for("never written", 1, 10);
    }
    ASSERT_EQ(pty.state(), 'T');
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

} // namespace
