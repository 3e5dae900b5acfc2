// The program as a Unix tool: on a terminal the control keys are keys at the
// menu and the terminal's own signals at a prompt; a dumb terminal gets no
// screen codes; a reader that goes away ends the program quietly, by SIGPIPE.

#include "program.hpp"
#include "pty_session.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The key's name and its byte as the terminal sends it.
struct Key {
    const char* name;
    std::string byte;
};

// At the menu the key is read in raw mode: no end of input and no signal.
TEST(UnixToolTerminal, ControlKeysAtTheMenuOnlyRedrawIt)
{
    const Key keys[] = {
        {"Ctrl-D", "\x04"}, {"Ctrl-C", "\x03"}, {"Ctrl-\\", "\x1c"}, {"Ctrl-Z", "\x1a"}};
    PtyOptions options;
    options.job_control = true;
    PtySession pty(options);
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    std::size_t menus = 1;
    for (const Key& key : keys) {
        const std::size_t before = pty.output().size();
        pty.send(key.byte);
        ++menus;
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, menus)) << key.name;
        EXPECT_EQ(pty.output().substr(before, clear.size()), clear) << key.name;
        EXPECT_NE(pty.state(), 'T') << key.name;
    }
    pty.send("k");
    const int status = pty.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings()));
}

// At a prompt the terminal's signal keys give their signals, shown first as
// the terminal's own line mode shows them (^C, ^\ where it shows control
// characters so), whether typed there or typed ahead with the menu key,
// before the prompt's mode was set.
TEST(UnixToolTerminal, SignalKeysAtAPromptEndTheProgram)
{
    const struct {
        Key key;
        int sig;
        std::string shown;
    } cases[] = {{{"Ctrl-C", "\x03"}, SIGINT, "^C"}, {{"Ctrl-\\", "\x1c"}, SIGQUIT, "^\\"}};
    for (const auto& c : cases) {
        for (const bool ahead : {false, true}) {
            for (const bool echoctl : {true, false}) {
                const std::string what = std::string(c.key.name) +
                                         (ahead ? " typed ahead" : " typed at the prompt") +
                                         (echoctl ? "" : ", -echoctl");
                PtyOptions options;
                options.echoctl = echoctl;
                options.isig = true;
                PtySession pty(options);
                ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1)) << what;
                if (ahead) {
                    pty.send("d12" + c.key.byte);
                } else {
                    ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty)) << what;
                    pty.send("12");
                    ASSERT_TRUE(pty.wait_for("fg[Hz] = 12")) << what;
                    pty.send(c.key.byte);
                }
                const int status = pty.finish();
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig)
                    << what << ": " << status;
                const std::string end = "fg[Hz] = 12" + (echoctl ? c.shown : "");
                // An emulator (qemu) reports the signal it passed on after
                // the program's last output; that note is not the program's.
                std::string out = pty.output();
                const std::size_t note = out.rfind("qemu: uncaught target signal");
                if (note != std::string::npos) {
                    out.erase(note);
                }
                EXPECT_EQ(out.substr(out.size() - std::min(out.size(), end.size())), end)
                    << what << ": " << testing::PrintToString(out);
                EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings())) << what;
            }
        }
    }
}

// On a terminal found without its signal keys (stty -isig) they are keys at a
// prompt too, typed there or ahead: ignored, as other control keys are, and
// the entry goes on; the terminal is given back as found.
TEST(UnixToolTerminal, SignalKeysFoundOffAreKeysAtAPrompt)
{
    const Key keys[] = {{"Ctrl-C", "\x03"}, {"Ctrl-\\", "\x1c"}, {"Ctrl-Z", "\x1a"}};
    for (const Key& key : keys) {
        for (const bool ahead : {false, true}) {
            const std::string what =
                std::string(key.name) + (ahead ? " typed ahead" : " typed at the prompt");
            PtyOptions options;
            options.isig = false;
            PtySession pty(options);
            ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1)) << what;
            if (ahead) {
                pty.send("d12" + key.byte + "00\r");
            } else {
                pty.send("d");
                ASSERT_TRUE(pty.wait_for("fg[Hz] = ")) << what;
                pty.send("12");
                ASSERT_TRUE(pty.wait_for("fg[Hz] = 12")) << what;
                pty.send(key.byte + "00\r");
            }
            EXPECT_TRUE(pty.wait_for("fg[Hz] = 1200\r\nRobc[ohm] = ")) << what;
            pty.send("8\r0\r");
            EXPECT_TRUE(pty.wait_for(last_menu_line, 2)) << what;
            pty.send("k");
            const int status = pty.finish();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
            EXPECT_NE(pty.output().find("L1 = 1.59155 mH"), std::string::npos)
                << what << ": " << testing::PrintToString(pty.output());
            EXPECT_EQ(pty.output().find('^'), std::string::npos) << what;
            EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings())) << what;
        }
    }
}

// A signal key typed ahead of a prompt acts as the terminal's own does, on
// its whole foreground: started from a script, with d12 and Ctrl-C typed at
// once, the script ends too, by SIGINT, and does not go on to say "done".
TEST(UnixToolTerminal, ASignalKeyTypedAheadEndsTheScriptThatRanTheProgram)
{
    PtyOptions options;
    options.isig = true;
    options.script = "\"$@\"; echo done";
    PtySession pty(options);
    ASSERT_TRUE(pty.wait_for(last_menu_line));
    ASSERT_TRUE(pty.wait_mode(true));
    pty.send("d12\x03");
    const int status = pty.finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(pty.output().find("done"), std::string::npos) << testing::PrintToString(pty.output());
}

// With a signal character that is no control letter, DEL (stty intr ^?),
// that key typed at the prompt shows as the terminal shows it, ^?.
TEST(UnixToolTerminal, AnInterruptCharacterOfDelShowsAsTheTerminalShowsIt)
{
    PtyOptions options;
    options.isig = true;
    options.interrupt_char = 0x7f;
    PtySession pty(options);
    ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1));
    ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty));
    pty.send("12");
    ASSERT_TRUE(pty.wait_for("fg[Hz] = 12"));
    pty.send("\x7f");
    const int status = pty.finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    const std::string end = "fg[Hz] = 12^?";
    std::string out = pty.output();
    const std::size_t note = out.rfind("qemu: uncaught target signal");
    if (note != std::string::npos) {
        out.erase(note);
    }
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), end.size())), end)
        << testing::PrintToString(out);
    EXPECT_TRUE(same_settings(pty.settings_at_start(), pty.settings()));
}

// Sets TERM for the programs started while it lives (nullptr: unset).
class TermVariable {
  public:
    explicit TermVariable(const char* value)
    {
        if (const char* old = std::getenv("TERM")) {
            saved_ = old;
        }
        set(value);
    }
    ~TermVariable() { set(saved_ ? saved_->c_str() : nullptr); }
    TermVariable(const TermVariable&) = delete;
    TermVariable& operator=(const TermVariable&) = delete;

  private:
    static void set(const char* value)
    {
        if (value != nullptr) {
            setenv("TERM", value, 1);
        } else {
            unsetenv("TERM");
        }
    }
    std::optional<std::string> saved_;
};

// Menu, low-pass dialog, menu: three cleared screens, or none at all.
TEST(UnixToolTerminal, NoScreenCodesOnADumbTerminal)
{
    const struct {
        const char* term;
        bool codes;
    } cases[] = {{nullptr, false}, {"", false}, {"dumb", false}, {"xterm", true}, {"vt100", true}};
    for (const auto& c : cases) {
        const std::string what = c.term != nullptr ? "TERM=" + std::string(c.term) : "no TERM";
        const TermVariable term(c.term);
        PtySession pty;
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 1)) << what;
        ASSERT_NO_FATAL_FAILURE(await_lowpass_prompt(pty)) << what;
        pty.send("0\n");
        ASSERT_NO_FATAL_FAILURE(await_menu(pty, 2)) << what;
        pty.send("k");
        EXPECT_EQ(pty.finish(), 0) << what;
        const std::string& out = pty.output();
        // One menu after 0 and its Enter, dumb terminal or not.
        EXPECT_EQ(count(out, "k - koniec programu\r\n"), 2U) << what;
        if (c.codes) {
            EXPECT_EQ(out.substr(0, clear.size()), clear) << what;
            EXPECT_EQ(count(out, clear), 3U) << what;
        } else {
            EXPECT_EQ(out.find('\x1b'), std::string::npos)
                << what << ": " << testing::PrintToString(out);
            EXPECT_EQ(out.substr(0, 14), "PROJEKTOWANIE ") << what;
        }
    }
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

// Whether the program died of SIGPIPE and said nothing.
void expect_quiet_sigpipe(const Outcome& ended, const std::string& what)
{
    EXPECT_FALSE(ended.timed_out) << what;
    EXPECT_EQ(ended.signal, SIGPIPE) << what << ", status " << ended.status;
    EXPECT_EQ(ended.err, "") << what;
}

// With the keys on a terminal the program has set the terminal up, and its
// signal handler must give it back and still end by the signal.
TEST(UnixToolOutputFailure, APipeWithoutReaderEndsTheProgramQuietlyBySigpipe)
{
    for (const bool keys_on_terminal : {false, true}) {
        const std::string what = keys_on_terminal ? "keys from a terminal" : "keys from a pipe";
        int master = -1;
        int slave = -1;
        termios before{};
        if (keys_on_terminal) {
            ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
            ASSERT_EQ(tcgetattr(master, &before), 0);
        }
        const int out = pipe_without_reader();
        ASSERT_GE(out, 0);
        const Outcome ended = run_program(keys_on_terminal ? "" : "xxk", {}, 10000, {slave, out});
        close(out);
        expect_quiet_sigpipe(ended, what);
        if (keys_on_terminal) {
            termios after{};
            ASSERT_EQ(tcgetattr(master, &after), 0);
            EXPECT_TRUE(same_settings(before, after));
            close(slave);
            close(master);
        }
    }
}

// zwrotnica < keys | head -n 3: head takes the first three lines of the menu
// and goes; the program, with far more to write, is ended by SIGPIPE.
TEST(UnixToolOutputFailure, ReaderThatStopsEarlyEndsTheProgramQuietly)
{
    int to_head[2];
    int from_head[2];
    ASSERT_EQ(pipe(to_head), 0);
    ASSERT_EQ(pipe(from_head), 0);
    const pid_t head = fork();
    ASSERT_GE(head, 0);
    if (head == 0) {
        dup2(to_head[0], STDIN_FILENO);
        dup2(from_head[1], STDOUT_FILENO);
        for (const int fd : {to_head[0], to_head[1], from_head[0], from_head[1]}) {
            close(fd);
        }
        signal(SIGPIPE, SIG_DFL);
        execlp("head", "head", "-n", "3", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_head[0]);
    close(from_head[1]);
    // Every x redraws the 17-line menu: megabytes in all, far beyond a pipe.
    const Outcome ended = run_program(std::string(20000, 'x'), {}, 20000, {-1, to_head[1]});
    close(to_head[1]);
    std::string shown;
    char chunk[4096];
    for (ssize_t n = 0; (n = read(from_head[0], chunk, sizeof chunk)) > 0;) {
        shown.append(chunk, static_cast<std::size_t>(n));
    }
    close(from_head[0]);
    int head_status = 0;
    waitpid(head, &head_status, 0);
    expect_quiet_sigpipe(ended, "zwrotnica | head -n 3");
    EXPECT_TRUE(WIFEXITED(head_status) && WEXITSTATUS(head_status) == 0) << head_status;
    EXPECT_EQ(shown, "PROJEKTOWANIE FILTROW BUTTERWORTH'A 18DB/OKT DO ZESPOLOW GLOSNIKOWYCH.\n"
                     "zwrotnica " ZW_VERSION
                     " - obliczanie zwrotnic glosnikowych w konsoli tekstowej\n\n");
}

// Started with SIGPIPE ignored (as some launchers do), the program keeps it so,
// like the other signals: the closed pipe is then a write error as any other,
// with the message and status 1.
TEST(UnixToolOutputFailure, APipeWithoutReaderIsAWriteErrorWithSigpipeIgnored)
{
    const int out = pipe_without_reader();
    ASSERT_GE(out, 0);
    const Outcome ended = run_program("", {}, 10000, {-1, out}, sigpipe::ignored);
    close(out);
    EXPECT_EQ(ended.status, 1) << ended.signal;
    EXPECT_EQ(ended.err, "zwrotnica: blad zapisu na standardowe wyjscie: Broken pipe\n");
}

// A driver on pipes that answers each prompt only once it has read it (as a
// program in the middle of a script would) sees every prompt: output into a
// pipe is collected, but written before the program waits for input.
TEST(UnixToolSession, ADriverThatWaitsForEachPromptSeesIt)
{
    PtyOptions options;
    options.input_on_terminal = false;
    options.output_on_terminal = false;
    PtySession pty(options);
    ASSERT_TRUE(pty.wait_for("k - koniec programu\n"));
    const struct {
        std::string answer; // sent once the prompt before it is there
        std::string then;   // what the program writes next
    } steps[] = {
        {"d", "fg[Hz] = "},        {"1000\n", "Robc[ohm] = "}, {"8\n", "fg[Hz] = "},
        {"2000 ", "Robc[ohm] = "}, {"4\n", "fg[Hz] = "},       {"0\n", "k - koniec programu\n"},
    };
    for (const auto& step : steps) {
        const std::size_t seen = count(pty.output(), step.then);
        pty.send(step.answer);
        ASSERT_TRUE(pty.wait_for(step.then, seen + 1))
            << "after " << testing::PrintToString(step.answer);
    }
    EXPECT_NE(pty.output().find("L1 = 1.90986 mH\n"), std::string::npos);
    EXPECT_NE(pty.output().find("L1 = 0.477465 mH\n"), std::string::npos);
    pty.send("k");
    const int status = pty.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
