// The program on a terminal: the screen is cleared, keys are not echoed, the
// program edits the line of a number entry, and the terminal is given back as
// it was found.

#include "pty_session.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A key's name and its byte as the terminal sends it.
struct Key {
    const char* name;
    std::string byte;
};

TEST(Terminal, MenuKeysAreNotEchoedAndTheTerminalIsGivenBack)
{
    PtySession pty;
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    // The screen is cleared first: nothing comes before the clear sequence.
    EXPECT_EQ(pty.output().substr(0, clear.size()), clear);
    EXPECT_EQ(pty.output().substr(clear.size(), 14), "PROJEKTOWANIE ");
    // Keys that only redraw the menu: a letter, Ctrl-C, Ctrl-S and Ctrl-Q
    // (keys here, not the terminal's flow control, which would freeze the
    // output), a lone Esc, and a cursor key whose sequence ends in 'd' (two
    // codes, two redraws).
    const struct {
        std::string key;
        std::size_t redraws;
    } keys[] = {{"x", 1}, {"\x03", 1}, {"\x13", 1}, {"\x11", 1}, {"\x1b", 1}, {"\x1b[1;5d", 2}};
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
    // Far more menus than the terminal holds: once the test stops reading,
    // the program is held in the middle of its redraws until it reads again.
    const std::size_t keys = 400;
    pty.send(std::string(keys, 'x'));
    // The second menu shows that the first key was read; from there on, and
    // while the program waits to write the rest, keys must not be echoed.
    ASSERT_TRUE(pty.wait_for(last_menu_line, 2));
    EXPECT_FALSE(same_settings(pty.settings_at_start(), pty.settings()));
    EXPECT_LT(count(pty.output(), last_menu_line), keys + 1) << "the redraws were not held";
    ASSERT_TRUE(pty.wait_for(last_menu_line, keys + 1, 20000));
    EXPECT_EQ(pty.output().find('x'), std::string::npos);
    pty.send("k");
    EXPECT_EQ(pty.finish(), 0);
}

// At a prompt the program edits the line itself, the terminal in its key
// mode with the signal keys on: it echoes the entry, and the terminal's own
// erase and kill characters work (DEL and Backspace both erase), keys without
// a character are not shown, and Ctrl-D on an empty line leaves like 0, this
// dialog only.
TEST(Terminal, NumbersAreTypedOnALineTheProgramEdits)
{
    PtySession pty;
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty));
    const termios at_prompt = pty.settings();
    EXPECT_EQ(at_prompt.c_lflag & (ICANON | ECHO), 0U) << "the program echoes, not the terminal";
    EXPECT_NE(at_prompt.c_lflag & ISIG, 0U) << "Ctrl-C and Ctrl-Z still give their signals";
    pty.send("10009\x7f\x1b[A\x1b[D\n");
    ASSERT_TRUE(pty.wait_for("Robc[ohm] = "));
    EXPECT_NE(pty.output().find("fg[Hz] = 10009\b \b\r\nRobc[ohm] = "), std::string::npos)
        << testing::PrintToString(pty.output());
    // The kill character takes the whole line back, Backspace one character.
    pty.send("77\x15"
             "9\b8\n");
    ASSERT_TRUE(pty.wait_for("L1 = 1.90986 mH"));
    EXPECT_NE(pty.output().find("Robc[ohm] = 77\b \b\b \b9\b \b8\r\n"), std::string::npos)
        << testing::PrintToString(pty.output());
    // Ctrl-D at a prompt leaves the dialog like 0, and that dialog only: the
    // next one asks its prompts and takes its entries as usual.
    ASSERT_TRUE(pty.wait_for("fg[Hz] = ", 2));
    pty.send("\x04");
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 2));
    pty.send("g");
    ASSERT_TRUE(pty.wait_for("fd[Hz] = "));
    pty.send("3000\n");
    ASSERT_TRUE(pty.wait_for("fd[Hz] = 3000\r\nRobc[ohm] = "));
    pty.send("8\n");
    EXPECT_TRUE(pty.wait_for("C1 = 4.42097 uF")) << testing::PrintToString(pty.output());
    ASSERT_TRUE(pty.wait_for("fd[Hz] = ", 2));
    pty.send("0\n");
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 3));
    pty.send("k");
    const int status = pty.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings()));
}

// The line at a prompt holds 4,095 bytes, as the terminal's own line mode
// does: a line of that many is taken, a longer one refused whole with the
// usual message, never read as its first part (here 1000 and blanks, which
// would be taken). The dialog then asks again and goes on as usual.
TEST(Terminal, ALineTooLongToKeepIsRefusedWhole)
{
    const struct {
        const char* what;
        std::size_t blanks;
        std::string after; // what the program shows once the line is entered
    } cases[] = {
        {"4,095 bytes", 4090, "L1 = 1.90986 mH"},
        {"4,096 bytes", 4091, "Musi byc: liczba, np. 4.7\r\nfg[Hz] = "},
        {"a megabyte", std::size_t{1} << 20, "Musi byc: liczba, np. 4.7\r\nfg[Hz] = "},
    };
    for (const auto& c : cases) {
        PtySession pty;
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1)) << c.what;
        ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty)) << c.what;
        pty.send_taking_output("1000" + std::string(c.blanks, ' ') + "8\r");
        EXPECT_TRUE(pty.wait_for(c.after)) << c.what;
        EXPECT_EQ(count(pty.output(), "Musi byc"), c.blanks > 4090 ? 1U : 0U) << c.what;
        pty.send(c.blanks > 4090 ? "1000 8\r0\r" : "0\r");
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 2)) << c.what;
        EXPECT_EQ(count(pty.output(), "L1 = 1.90986 mH"), 1U) << c.what;
        pty.send("k");
        const int status = pty.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": " << status;
    }
}

// What is typed between the menu key and the prompt shows after the prompt,
// as if typed there, and Backspace works on it.
TEST(Terminal, KeysTypedAheadAreShownAfterThePrompt)
{
    PtySession pty;
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    pty.send("xxxd10009");
    ASSERT_TRUE(pty.wait_for("fg[Hz] = 10009"));
    pty.send("\x7f\n");
    ASSERT_TRUE(pty.wait_for("Robc[ohm] = "));
    EXPECT_NE(pty.output().find(clear + "Zadane parametry (dla 0 wyjscie):\r\n\r\n"
                                        "fg[Hz] = 10009\b \b\r\nRobc[ohm] = "),
              std::string::npos)
        << testing::PrintToString(pty.output());
    EXPECT_EQ(count(pty.output(), last_menu_line), 4U);
    pty.send("8\n");
    ASSERT_TRUE(pty.wait_for("L1 = 1.90986 mH"));
    pty.send("0\nk");
    EXPECT_EQ(pty.finish(), 0);
}

// Lines pasted at the menu keep their line ends: the rejected 1,5 drops its
// own line only, and 1000 and 8 answer the prompts that follow, each shown
// after its prompt.
TEST(Terminal, PastedLinesKeepTheirLineEnds)
{
    PtySession pty;
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    pty.send("d1,5\r1000\r8\r"); // Enter, in the key mode, is a carriage return
    ASSERT_TRUE(pty.wait_for("L1 = 1.90986 mH"));
    EXPECT_NE(pty.output().find("fg[Hz] = 1,5\r\nMusi byc: liczba, np. 4.7\r\n"
                                "fg[Hz] = 1000\r\nRobc[ohm] = 8\r\n"),
              std::string::npos)
        << testing::PrintToString(pty.output());
    ASSERT_TRUE(pty.wait_for("fg[Hz] = ", 3));
    pty.send("0\nk");
    EXPECT_EQ(pty.finish(), 0);
}

// The terminal's word erase takes the last word of the entry only: Enter
// then takes 1000 alone and asks for the load, where 1000 8 would give a design.
TEST(Terminal, TheWordEraseTakesTheLastWord)
{
    PtySession pty;
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty));
    pty.send("1000 8\x17\n");
    ASSERT_TRUE(pty.wait_for("Robc[ohm] = "));
    EXPECT_NE(pty.output().find("fg[Hz] = 1000 8\b \b\r\nRobc[ohm] = "), std::string::npos)
        << testing::PrintToString(pty.output());
    EXPECT_EQ(pty.output().find("Wynik:"), std::string::npos);
    pty.send("\x04");
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 2));
    pty.send("k");
    EXPECT_EQ(pty.finish(), 0);
}

// Input flags of the terminal that would change the keys stay out of the
// program's own modes: with IUCLC a D at the menu is no d, and with IGNCR
// Enter, a CR, still ends an entry.
TEST(Terminal, TheTerminalsInputFlagsChangeNoKey)
{
    {
        PtyOptions options;
        options.input_flags = IUCLC;
        PtySession pty(options);
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
        pty.send("D");
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 2));
        EXPECT_EQ(pty.output().find("Zadane"), std::string::npos);
        pty.send("k");
        EXPECT_EQ(pty.finish(), 0);
        EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings()));
    }
    {
        PtyOptions options;
        options.input_flags = IGNCR;
        PtySession pty(options);
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
        ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty));
        pty.send("1000\r");
        ASSERT_TRUE(pty.wait_for("Robc[ohm] = "));
        pty.send("\x04");
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 2));
        pty.send("k");
        EXPECT_EQ(pty.finish(), 0);
        EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings()));
    }
}

// With the output into a pipe and the error output into a file, what is
// typed is echoed on the terminal, where the keys come from, and nowhere else.
TEST(Terminal, TheEchoGoesToTheTerminal)
{
    const std::string errors =
        testing::TempDir() + "zw_terminal_errors_" + std::to_string(getpid());
    PtyOptions options;
    options.output_on_terminal = false;
    options.error_file = errors;
    PtySession pty(options);
    // (the output into a pipe: its lines end in \n alone)
    ASSERT_TRUE(pty.wait_for("k - koniec programu\n"));
    ASSERT_TRUE(pty.wait_mode(true));
    ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty));
    pty.send("1000\r");
    ASSERT_TRUE(pty.wait_for("Robc[ohm] = "));
    pty.send("0\r");
    ASSERT_TRUE(pty.wait_for("k - koniec programu\n", 2));
    ASSERT_TRUE(pty.wait_mode(true));
    pty.send("k");
    EXPECT_EQ(pty.finish(), 0);
    EXPECT_TRUE(pty.wait_terminal("1000\r\n0\r\n"));
    EXPECT_EQ(pty.terminal_output(), "1000\r\n0\r\n");
    std::string written;
    const int file = open(errors.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    char chunk[4096];
    for (ssize_t n = 0; (n = read(file, chunk, sizeof chunk)) > 0;) {
        written.append(chunk, static_cast<std::size_t>(n));
    }
    close(file);
    EXPECT_EQ(written, "");
    std::remove(errors.c_str());
}

// Each dialog starts on a cleared screen, with its header and first prompt.
TEST(Terminal, EachDialogClearsTheScreenOnEntry)
{
    const struct {
        std::string key;
        std::string prompt;
    } dialogs[] = {{"d", "fg[Hz] = "}, {"g", "fd[Hz] = "}, {"s", "fd[Hz] = "}};
    PtySession pty;
    std::size_t menus = 1;
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, menus));
    for (const auto& [key, prompt] : dialogs) {
        const std::size_t before = pty.output().size();
        const std::size_t prompts = count(pty.output(), prompt);
        pty.send(key);
        ASSERT_TRUE(pty.wait_for(prompt, prompts + 1)) << key;
        std::string screen = clear;
        screen.append("Zadane parametry (dla 0 wyjscie):\r\n\r\n").append(prompt);
        EXPECT_EQ(pty.output().substr(before), screen) << key;
        ASSERT_TRUE(pty.wait_mode(false)) << key;
        // 0 and its Enter: one menu.
        pty.send("0\n");
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, ++menus)) << key;
    }
    pty.send("k");
    EXPECT_EQ(pty.finish(), 0);
    EXPECT_EQ(count(pty.output(), last_menu_line), menus);
}

// The line typed at a prompt is the entry with its Enter: what is left of it
// after a 0, when it is only white space, is no key for the menu; other
// keys left on it, and keys typed after the Enter, are.
TEST(Terminal, OneMenuAfterZero)
{
    const struct {
        std::string typed;
        std::size_t menus; // drawn after the dialog
    } cases[] = {{"0\n", 1}, {"0 \t\r", 1}, {"0\nx", 2}, {"0 x\n", 3}, {"0\n\n", 2}};
    for (const auto& c : cases) {
        const std::string what = testing::PrintToString(c.typed);
        PtySession pty;
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1)) << what;
        ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty)) << what;
        pty.send(c.typed);
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1 + c.menus)) << what;
        pty.send("k");
        EXPECT_EQ(pty.finish(), 0) << what;
        EXPECT_EQ(count(pty.output(), last_menu_line), 1 + c.menus) << what;
    }
}

// The terminal is in its key mode before the screen is cleared and the menu
// written, at start and on every return to the menu: with the terminal's
// output full, the program is held in its first write of the menu, and the
// signal and flow-control keys typed then are menu keys, which only redraw
// it, not the terminal's own (an ended or stopped program, or output that
// stays stopped).
TEST(Terminal, KeysAreMenuKeysWhileTheMenuIsDrawn)
{
    const Key keys[] = {
        {"Ctrl-C", "\x03"}, {"Ctrl-\\", "\x1c"}, {"Ctrl-Z", "\x1a"}, {"Ctrl-S", "\x13"}};
    for (const Key& key : keys) {
        for (const bool at_start : {true, false}) {
            const std::string what =
                std::string(key.name) + (at_start ? " at start" : " after a dialog");
            PtyOptions options;
            options.job_control = true;
            options.output_held = at_start;
            PtySession pty(options);
            std::size_t menus = 1;
            if (!at_start) {
                ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1)) << what;
                ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty)) << what;
                pty.hold_output();
                pty.send("0\n");
                ++menus;
            }
            ASSERT_TRUE(pty.wait_mode(true, 5000, false)) << what << ": not in key mode";
            pty.send(key.byte);
            ASSERT_NO_FATAL_FAILURE(await_menu(pty, ++menus)) << what;
            pty.send("k");
            const int status = pty.finish();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
            EXPECT_EQ(count(pty.output(), last_menu_line), menus) << what;
        }
    }
}

// Whether the screen is cleared depends on standard output alone: a file or
// pipe gets no screen codes even when the keys come from a terminal, and a
// terminal is cleared even when the keys come from a pipe.
TEST(Terminal, ClearingFollowsStandardOutput)
{
    const struct {
        bool input_on_terminal;
        bool output_on_terminal;
    } arrangements[] = {{true, true}, {true, false}, {false, true}};
    for (const auto& [input_on_terminal, output_on_terminal] : arrangements) {
        const std::string what = std::string("input on ") +
                                 (input_on_terminal ? "the terminal" : "a pipe") + ", output on " +
                                 (output_on_terminal ? "the terminal" : "a pipe");
        PtyOptions options;
        options.input_on_terminal = input_on_terminal;
        options.output_on_terminal = output_on_terminal;
        PtySession pty(options);
        // The terminal adds a carriage return to every line end it shows.
        const std::string line_end = output_on_terminal ? "\r\n" : "\n";
        const std::string menu_end = "k - koniec programu" + line_end;
        ASSERT_TRUE(pty.wait_for(menu_end)) << what;
        if (input_on_terminal) {
            ASSERT_TRUE(pty.wait_mode(true)) << what;
        }
        pty.send("d");
        ASSERT_TRUE(pty.wait_for("fg[Hz] = ")) << what;
        if (input_on_terminal) {
            ASSERT_TRUE(pty.wait_mode(false)) << what;
        }
        // On a pipe the line end after the 0 is one more key at the menu; on
        // the terminal it ends the entry.
        const std::size_t menus = input_on_terminal ? 2 : 3;
        pty.send("0\n");
        ASSERT_TRUE(pty.wait_for(menu_end, menus)) << what;
        if (input_on_terminal) {
            ASSERT_TRUE(pty.wait_mode(true)) << what;
        }
        pty.send("k");
        const int status = pty.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
        const std::string& out = pty.output();
        if (output_on_terminal) {
            // The menus and the dialog, each on a cleared screen.
            EXPECT_EQ(count(out, clear), menus + 1) << what;
            EXPECT_EQ(out.substr(0, clear.size()), clear) << what;
            EXPECT_NE(out.find(clear + "Zadane parametry"), std::string::npos) << what;
        } else {
            EXPECT_EQ(out.find('\x1b'), std::string::npos) << what;
            EXPECT_EQ(out.substr(0, 14), "PROJEKTOWANIE ") << what;
            // The 0 typed at the terminal is echoed there, not into the pipe.
            EXPECT_NE(out.find("fg[Hz] = PROJEKTOWANIE "), std::string::npos) << what;
        }
        EXPECT_EQ(count(out, menu_end), menus) << what;
        EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings())) << what;
    }
}

// Started with the ending signals ignored (as nohup does), the program keeps
// them ignored: none of them ends it, and the menu goes on taking keys.
TEST(Terminal, SignalsIgnoredAtTheStartStayIgnored)
{
    PtyOptions options;
    options.ignored_signals = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
    PtySession pty(options);
    std::size_t menus = 1;
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, menus));
    for (const int sig : options.ignored_signals) {
        // The signal is pending before the key is sent, so it is dealt with first.
        pty.signal(sig);
        pty.send("x");
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, ++menus)) << strsignal(sig);
    }
    pty.send("k");
    const int status = pty.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings()));
}

// The bytes of one key's sequence that arrive apart still make one key: sent
// to a build whose escape gap is far longer than the pause, so that only the
// decoding is tested. The sequence ending in 'd' shows the difference: as one
// key it only redraws the menu twice, cut in two its 'd' would open a dialog.
TEST(Terminal, TheBytesOfOneKeyMayArriveApart)
{
    const struct {
        std::string first;
        std::string second;
    } cases[] = {
        {"\x1b[", "A"}, // Up; cut in two, three redraws
        {"\x1b[1;5", "d"},
        {"\x1b[", "1;5d"},
    };
    for (const auto& c : cases) {
        const std::string what =
            testing::PrintToString(c.first) + " then " + testing::PrintToString(c.second);
        PtyOptions options;
        options.program = ZW_WIDE_GAP_PROGRAM;
        PtySession pty(options);
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
        pty.send(c.first);
        // Nothing acts on a sequence that is not complete.
        EXPECT_FALSE(pty.wait_for(last_menu_line, 2, 20)) << what;
        pty.send(c.second);
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 3)) << what;
        pty.send("k");
        const int status = pty.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
        EXPECT_EQ(pty.output().find("Zadane"), std::string::npos) << what;
        EXPECT_EQ(count(pty.output(), last_menu_line), 3U) << what;
    }
}

// The same on the shipped build, whose gap (50 ms) is what a slow link or ssh
// meets: the bytes of Ctrl-Right 10 ms apart are one key. A loaded machine
// may hold the test back beyond the gap, so one try of three that reads one
// key passes; a gap below 10 ms fails every try.
TEST(Terminal, TheBytesOfOneKeyMayArriveApartWithinTheShippedGap)
{
    const std::string bytes = "\x1b[1;5d"; // cut anywhere, its d would open a dialog
    bool one_key = false;
    std::string tries;
    for (int attempt = 0; attempt < 3 && !one_key; ++attempt) {
        PtySession pty;
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
        for (const char b : bytes) {
            pty.send(std::string(1, b));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One key: two redraws (its two codes); else a dialog opens.
        pty.wait_for(last_menu_line, 3, 2000);
        const bool dialog = pty.output().find("Zadane") != std::string::npos;
        pty.send(dialog ? "0\nk" : "k");
        pty.finish();
        one_key = !dialog && count(pty.output(), last_menu_line) == 3;
        tries += testing::PrintToString(pty.output().substr(
                     pty.output().size() - std::min<std::size_t>(pty.output().size(), 80))) +
                 "\n";
    }
    EXPECT_TRUE(one_key) << tries;
}

// What the key decoder does with what came when nothing more comes: a lone
// Esc is one key, and a d typed after it has acted is a d; an unfinished
// sequence is one key without a character (codes 0 and 0, two redraws, not
// one per byte); a sequence longer than any key is cut after its longest
// length, and what follows are keys of their own: here a digit and a d.
TEST(Terminal, KeysEndWithWhatCame)
{
    const struct {
        std::string keys;
        std::size_t redraws; // once these keys have been taken
        bool then_d;         // a d sent after the redraws
    } cases[] = {
        {"\x1b", 1, true},
        {"\x1b[1;", 2, false},
        {"\x1b[" + std::string(14, '7') + "d", 3, false},
    };
    for (const auto& c : cases) {
        const std::string what = testing::PrintToString(c.keys);
        PtySession pty;
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
        pty.send(c.keys);
        if (c.keys.back() != 'd') {
            ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1 + c.redraws)) << what;
        }
        if (c.then_d) {
            pty.send("d");
        }
        const bool opens_dialog = c.then_d || c.keys.back() == 'd';
        if (opens_dialog) {
            ASSERT_TRUE(pty.wait_for("fg[Hz] = ")) << what;
            EXPECT_EQ(count(pty.output(), last_menu_line), 1 + c.redraws) << what;
            ASSERT_TRUE(pty.wait_mode(false)) << what;
            pty.send("0\n");
            ASSERT_NO_FATAL_FAILURE(await_menu(pty, 2 + c.redraws)) << what;
        }
        pty.send("k");
        const int status = pty.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
        EXPECT_EQ(count(pty.output(), last_menu_line), 1 + c.redraws + (opens_dialog ? 1 : 0))
            << what;
    }
}

// A reader of standard output that goes away while the program waits for a
// key or a line ends it then, not one key later: by SIGPIPE, or, with
// SIGPIPE ignored from the start, with the write error and status 1; the
// terminal is given back either way.
TEST(Terminal, AClosedOutputEndsTheWait)
{
    const struct {
        bool at_prompt;
        bool sigpipe_ignored;
        bool socket; // standard output a socket, not a pipe
    } cases[] = {
        {false, false, false}, {false, true, false}, {true, false, false},
        {true, true, false},   {false, false, true},
    };
    for (const auto& [at_prompt, sigpipe_ignored, socket] : cases) {
        {
            const std::string what = std::string(at_prompt ? "at a prompt" : "at the menu") +
                                     (sigpipe_ignored ? ", SIGPIPE ignored" : "") +
                                     (socket ? ", into a socket" : "");
            PtyOptions options;
            options.output_on_terminal = false;
            options.output_on_socket = socket;
            if (sigpipe_ignored) {
                options.ignored_signals = {SIGPIPE};
            }
            PtySession pty(options);
            ASSERT_TRUE(pty.wait_for("k - koniec programu\n")) << what;
            ASSERT_TRUE(pty.wait_mode(true)) << what;
            if (at_prompt) {
                pty.send("d12");
                ASSERT_TRUE(pty.wait_for("fg[Hz] = ")) << what;
                ASSERT_TRUE(pty.wait_mode(false)) << what;
            }
            pty.close_output();
            const int status = pty.finish();
            if (sigpipe_ignored) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << what << status;
                EXPECT_NE(pty.output().find("zwrotnica: blad zapisu na standardowe wyjscie: "
                                            "Broken pipe\r\n"),
                          std::string::npos)
                    << what << testing::PrintToString(pty.output());
            } else {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << what << status;
            }
            EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings())) << what;
        }
    }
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

} // namespace
