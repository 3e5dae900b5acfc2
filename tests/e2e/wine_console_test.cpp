// The Windows build on a wine console: wine attaches its console to the
// terminal it starts on, so a pseudo-terminal shows what the console shows.
// Also what only the Windows build does with a pipe.
// The screen is cleared, menu keys are not echoed, the console's line mode
// echoes entries, and a shell started in the same console reads and echoes
// lines again after the program ends. Runs with ZW_TEST_WRAPPER naming wine.

#include "program.hpp"
#include "run_program.hpp"
#include "text.hpp"
#include "wait.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string last_menu_line = "k - koniec programu\r";

// The program's path as the Windows side names it, on wine's drive Z:.
std::string windows_path(std::string path)
{
    for (char& ch : path) {
        if (ch == '/') {
            ch = '\\';
        }
    }
    return "Z:" + path;
}

// A command on a new pseudo-terminal, waited for until it writes `first`;
// what it writes is kept without the cursor hiding and showing that wine's
// console puts around each update. wine now and then fails to start a
// process and says so itself ("ShellExecuteEx failed"), words the program
// never writes: such a start is tried again, twice at most.
class WineConsole {
  public:
    WineConsole(const std::vector<std::string>& command, const std::string& first)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            start(command);
            if (wait_for(first) || out_.find("ShellExecuteEx failed") == std::string::npos) {
                return;
            }
            stop();
        }
    }
    ~WineConsole() { stop(); }
    WineConsole(const WineConsole&) = delete;
    WineConsole& operator=(const WineConsole&) = delete;

    bool wait_for(const std::string& text, std::size_t times = 1, int timeout_ms = 10000)
    {
        const Deadline deadline(timeout_ms);
        while (count(out_, text) < times) {
            const int left = deadline.ms_left();
            if (left == 0 || !drain(left)) {
                return count(out_, text) >= times;
            }
        }
        return true;
    }
    // Takes what comes within `ms`, for checks that nothing more is written.
    void settle(int ms)
    {
        const Deadline deadline(ms);
        for (;;) {
            const int left = deadline.ms_left();
            if (left == 0 || !drain(left)) {
                return;
            }
        }
    }
    void send(const std::string& bytes)
    {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The wait status, or -1 when the command has not ended in time.
    int finish(int timeout_ms = 10000)
    {
        const int status = wait_for_exit(pid_, timeout_ms, [this](int ms) { drain(ms); });
        if (status != -1) {
            pid_ = -1;
        }
        return status;
    }
    const std::string& output() const { return out_; }

  private:
    void start(const std::vector<std::string>& command)
    {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            setenv("WINEDEBUG", "-all", 1);
            exec_command(command);
        }
    }
    void stop()
    {
        if (pid_ > 0 && finish(0) == -1) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        if (master_ >= 0) {
            close(master_);
        }
        master_ = -1;
        raw_.clear();
        out_.clear();
    }
    // False when nothing came in time or the terminal closed.
    bool drain(int timeout_ms)
    {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) {
            return false;
        }
        char chunk[4096];
        const ssize_t n = read(master_, chunk, sizeof chunk);
        if (n <= 0) {
            return false;
        }
        raw_.append(chunk, static_cast<std::size_t>(n));
        out_.clear();
        for (std::size_t i = 0; i < raw_.size(); ++i) {
            if (raw_.compare(i, 6, "\x1b[?25l") == 0 || raw_.compare(i, 6, "\x1b[?25h") == 0) {
                i += 5;
            } else {
                out_.push_back(raw_[i]);
            }
        }
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    std::string raw_;
    std::string out_;
};

class WineConsoleTest : public testing::Test {
  protected:
    void SetUp() override
    {
        wrapper_ = wrapper_words();
        if (wrapper_.empty()) {
            GTEST_SKIP() << "ZW_TEST_WRAPPER names no wine to run the Windows program";
        }
    }
    std::vector<std::string> program() const
    {
        std::vector<std::string> words = wrapper_;
        words.emplace_back(program_under_test());
        return words;
    }
    std::vector<std::string> shell() const
    {
        std::vector<std::string> words = wrapper_;
        for (const char* w : {"cmd", "/k", "prompt", "zw$G"}) {
            words.emplace_back(w);
        }
        return words;
    }

    std::vector<std::string> wrapper_;
};

TEST_F(WineConsoleTest, MenuOnAClearedScreenKeysNotEchoed)
{
    WineConsole con(program(), last_menu_line);
    ASSERT_TRUE(con.wait_for(last_menu_line)) << testing::PrintToString(con.output());
    const std::size_t first_menu = con.output().find("PROJEKTOWANIE ");
    EXPECT_NE(con.output().rfind("\x1b[2J", first_menu), std::string::npos)
        << "the screen is cleared before the menu";
    // The first key read begins a moment after the menu is written; from then
    // on the console stays in its key-read mode.
    con.settle(300);
    // A letter redraws once; a cursor or function key gives two codes, two
    // redraws. Nothing is echoed: each redraw begins with the clear.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t redraws;
    } keys[] = {{"x", "x", 1},       {"Up", "\x1b[A", 2},   {"Left", "\x1b[D", 2},
                {"F1", "\x1bOP", 2}, {"F5", "\x1b[15~", 2}, {"Delete", "\x1b[3~", 2},
                {"Enter", "\r", 1},  {"capital D", "D", 1}};
    std::size_t menus = 1;
    for (const auto& key : keys) {
        const std::size_t before = con.output().size();
        con.send(key.bytes);
        menus += key.redraws;
        ASSERT_TRUE(con.wait_for(last_menu_line, menus)) << key.name;
        con.settle(200);
        EXPECT_EQ(count(con.output(), last_menu_line), menus) << key.name;
        const std::string drawn = con.output().substr(before);
        EXPECT_EQ(drawn.find("Zadane"), std::string::npos) << key.name;
        EXPECT_LT(drawn.find("\x1b[2J"), drawn.find("PROJEKTOWANIE ")) << key.name;
        EXPECT_EQ(drawn.substr(0, drawn.find('\x1b')), "")
            << key.name << " is echoed: " << testing::PrintToString(drawn);
    }
    con.send("k");
    const int status = con.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(WineConsoleTest, ADesignWithEchoedEntriesThenZeroBackToTheMenu)
{
    WineConsole con(program(), last_menu_line);
    ASSERT_TRUE(con.wait_for(last_menu_line));
    con.send("d");
    ASSERT_TRUE(con.wait_for("fg[Hz] ="));
    con.send("1000\r");
    ASSERT_TRUE(con.wait_for("Robc[ohm] =")) << testing::PrintToString(con.output());
    EXPECT_NE(con.output().find("1000\r"), std::string::npos) << "the entry is echoed";
    con.send("8\r");
    ASSERT_TRUE(con.wait_for("fg[Hz] =", 2)) << testing::PrintToString(con.output());
    for (const char* line : {"          L1 = 1.90986 mH\r", "           C = 26.5258 uF\r",
                             "          L2 = 0.63662 mH\r"}) {
        EXPECT_NE(con.output().find(line), std::string::npos) << line;
    }
    // 0 leaves the dialog: the line is the entry with its Enter, one menu,
    // as on a terminal.
    con.send("0\r");
    ASSERT_TRUE(con.wait_for(last_menu_line, 2)) << testing::PrintToString(con.output());
    con.settle(300);
    EXPECT_EQ(count(con.output(), last_menu_line), 2U);
    con.send("k");
    const int status = con.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Keys typed after the menu key, while the console is in its key-read mode,
// wait in the console's input; its line input then takes them and echoes them
// after the prompt, as if typed there.
TEST_F(WineConsoleTest, KeysTypedAheadAreEchoedAfterThePrompt)
{
    WineConsole con(program(), last_menu_line);
    ASSERT_TRUE(con.wait_for(last_menu_line));
    con.settle(300);
    con.send("xd1000");
    ASSERT_TRUE(con.wait_for("1000")) << testing::PrintToString(con.output());
    EXPECT_LT(con.output().find("fg[Hz] ="), con.output().find("1000"))
        << testing::PrintToString(con.output());
    con.send("\r8\r");
    ASSERT_TRUE(con.wait_for("          L1 = 1.90986 mH\r"))
        << testing::PrintToString(con.output());
    ASSERT_TRUE(con.wait_for("fg[Hz] =", 2));
    // 0 and its Enter typed ahead of x, which redraws the menu once more.
    con.send("0\rx");
    ASSERT_TRUE(con.wait_for(last_menu_line, 4)) << testing::PrintToString(con.output());
    con.settle(300);
    EXPECT_EQ(count(con.output(), last_menu_line), 4U);
    con.send("k");
    const int status = con.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Windows has no SIGPIPE: a reader that has gone is a write failure like any
// other, status 1 with the reason.
TEST_F(WineConsoleTest, APipeWithoutReaderEndsTheProgramWithStatusOne)
{
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    close(p[0]);
    const Outcome ended = run_program("xxk", {}, 10000, {-1, p[1]});
    close(p[1]);
    EXPECT_FALSE(ended.timed_out);
    EXPECT_EQ(ended.status, 1) << "signal " << ended.signal;
    EXPECT_EQ(ended.err, "zwrotnica: blad zapisu na standardowe wyjscie: Broken pipe\n");
}

// The console's modes are shared with the shell that started the program: after
// 'k' and after the fault exit, cmd reads and echoes its lines again, and
// reports the exit status.
TEST_F(WineConsoleTest, TheShellReadsAndEchoesLinesAfterTheProgram)
{
    const struct {
        const char* name;
        std::vector<std::string> steps; // each sent after the previous output settles
        const char* status;
    } ways[] = {
        {"k at the menu", {"x", "k"}, "0"},
        {"the fault exit", {"d", "1e-300 1e6\r"}, "3"},
    };
    for (const auto& way : ways) {
        WineConsole con(shell(), "zw>");
        ASSERT_TRUE(con.wait_for("zw>")) << way.name << testing::PrintToString(con.output());
        // Until wine's console has taken the terminal over, the terminal's
        // own line mode would take the keys.
        con.settle(500);
        con.send(windows_path(program_under_test()) + "\r");
        ASSERT_TRUE(con.wait_for(last_menu_line))
            << way.name << testing::PrintToString(con.output());
        for (const std::string& keys : way.steps) {
            con.settle(300);
            con.send(keys);
        }
        ASSERT_TRUE(con.wait_for("zw>", 2)) << way.name << testing::PrintToString(con.output());
        con.send("echo after %ERRORLEVEL%\r");
        EXPECT_TRUE(con.wait_for(std::string("after ") + way.status + "\r"))
            << way.name << testing::PrintToString(con.output());
        EXPECT_NE(con.output().find("echo after %ERRORLEVEL%\r"), std::string::npos)
            << way.name << ": the shell's line is echoed";
        con.send("exit\r");
        EXPECT_NE(con.finish(), -1) << way.name;
    }
}

} // namespace
