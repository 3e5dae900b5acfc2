// What a scripted session costs, in figures that do not depend on the machine's
// speed: the write() calls into a pipe, counted by strace, and the peak resident
// size, from getrusage() of the program. Bounds only from above, so that making
// the program cheaper never fails them. The input comes from a file: read from
// a pipe in small pieces, the program writes out before each wait.

#include "program.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZW_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZW_ASAN 1
#endif
#endif
#ifndef ZW_ASAN
#define ZW_ASAN 0
#endif

namespace {

constexpr std::size_t output_block = std::size_t{64} * 1024;

// A file of the test's own, removed when it goes.
class TempFile {
  public:
    explicit TempFile(const std::string& content = "")
    {
        std::string name = testing::TempDir() + "zw_cost_XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd >= 0) {
            path_ = name;
            std::size_t done = 0;
            while (done < content.size()) {
                const ssize_t n = write(fd, content.data() + done, content.size() - done);
                if (n <= 0) {
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            close(fd);
        }
    }
    ~TempFile()
    {
        if (!path_.empty()) {
            std::remove(path_.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::string designs(int n)
{
    std::string script = "d";
    for (int i = 0; i < n; ++i) {
        script += "1000 8\n";
    }
    return script;
}

// Where a wrapper runs the program (valgrind, an emulator, wine), its own
// calls and memory are counted too.
bool run_directly()
{
    return wrapper_words().empty();
}

struct Writes {
    std::vector<std::size_t> sizes; // of each write() to standard output
    std::size_t total = 0;          // the bytes the test read from the pipe
    int status = -1;
};

// Runs the program under strace on `input` from a file, its standard output a
// pipe that the test reads.
Writes count_writes(const std::string& input)
{
    Writes got;
    const TempFile in(input);
    const TempFile trace;
    const int in_fd = open(in.path().c_str(), O_RDONLY);
    int out[2];
    if (in_fd < 0 || trace.path().empty() || pipe(out) != 0) {
        return got;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in_fd, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        if (ZW_ASAN != 0) {
            // LeakSanitizer cannot work under ptrace; the writes are the same.
            const char* const given = std::getenv("ASAN_OPTIONS");
            const std::string options =
                std::string(given != nullptr ? given : "") + ":detect_leaks=0";
            setenv("ASAN_OPTIONS", options.c_str(), 1);
        }
        exec_command({"strace", "-qq", "-e", "trace=write", "-e", "signal=none", "-o", trace.path(),
                      program_under_test()});
    }
    close(in_fd);
    close(out[1]);
    char chunk[65536];
    for (ssize_t n = 0; (n = read(out[0], chunk, sizeof chunk)) > 0;) {
        got.total += static_cast<std::size_t>(n);
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    got.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream lines(trace.path());
    const std::regex to_stdout(R"(^write\(1, .*\) = (\d+)$)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, to_stdout)) {
            got.sizes.push_back(std::stoul(m[1].str()));
        }
    }
    return got;
}

// The program's peak resident size in KiB on `input` from a file, its output
// discarded, with the address space laid out the same on every run.
long peak_kib(const std::string& input_path)
{
    const int in_fd = open(input_path.c_str(), O_RDONLY);
    if (in_fd < 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in_fd, STDIN_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        personality(ADDR_NO_RANDOMIZE);
        exec_program();
    }
    close(in_fd);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

// The test's own anonymous resident memory in KiB: a child starts with a
// copy of it, and its peak counts that copy.
long own_anonymous_kib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("RssAnon:", 0) == 0) {
            return std::stol(line.substr(8));
        }
    }
    return -1;
}

// The lowest and the highest peak of a few runs on the file `input`.
struct Peaks {
    long low = -1;
    long high = -1;
};

Peaks peaks(const TempFile& input)
{
    Peaks p;
    for (int run = 0; run < 3; ++run) {
        const long kib = peak_kib(input.path());
        if (kib < 0) {
            return {};
        }
        p.low = run == 0 ? kib : std::min(p.low, kib);
        p.high = run == 0 ? kib : std::max(p.high, kib);
    }
    return p;
}

// The program's peak resident size in KiB with d, `key` `times` times, and
// Enter, 0, Enter and k typed on a terminal once the menu is drawn, the
// address space laid out the same on every run. The keys are made as they
// are sent, so that the program does not start with a copy of them; its
// screen is taken and dropped as it comes.
long peak_kib_at_terminal(const std::string& key, std::size_t times)
{
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(master);
        login_tty(slave);
        personality(ADDR_NO_RANDOMIZE);
        exec_program();
    }
    close(slave);
    fcntl(master, F_SETFL, O_NONBLOCK);
    const std::string menu_end = "k - koniec programu";
    std::string seen; // until the menu is drawn, then its last bytes only
    bool menu = false;
    // A block of whole keys, sent `blocks` times, then the rest of them.
    std::string block;
    while (block.size() < 4096 && block.size() / key.size() < times) {
        block += key;
    }
    const std::size_t per_block = block.size() / key.size();
    std::size_t blocks = times / per_block;
    std::string rest = "d";
    std::string keys = rest; // what is being sent now
    rest.clear();
    for (std::size_t i = blocks * per_block; i < times; ++i) {
        rest += key;
    }
    rest += "\r0\rk";
    std::size_t sent = 0;
    char chunk[65536];
    for (int idle = 0; idle < 100;) {
        if (sent == keys.size() && (blocks > 0 || !rest.empty())) {
            keys = blocks > 0 ? block : rest;
            if (blocks > 0) {
                --blocks;
            } else {
                rest.clear();
            }
            sent = 0;
        }
        pollfd p{master, static_cast<short>(POLLIN | (menu && sent < keys.size() ? POLLOUT : 0)),
                 0};
        if (poll(&p, 1, 100) <= 0) {
            ++idle; // ten seconds without a byte either way
            continue;
        }
        idle = 0;
        if ((p.revents & POLLIN) != 0) {
            const ssize_t n = read(master, chunk, sizeof chunk);
            if (n <= 0) {
                break; // the program has ended
            }
            if (!menu) {
                seen.append(chunk, static_cast<std::size_t>(n));
                menu = seen.find(menu_end) != std::string::npos;
            }
        } else if ((p.revents & POLLOUT) != 0) {
            const ssize_t n =
                write(master, keys.data() + sent, std::min<std::size_t>(keys.size() - sent, 4096));
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            }
        } else {
            break;
        }
    }
    close(master);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

// Why the writes cannot be counted here, or empty when they can.
std::string why_no_strace()
{
    if (!run_directly()) {
        return "the program runs under ZW_TEST_WRAPPER";
    }
    if (std::system("strace -V > /dev/null 2>&1") != 0) {
        return "strace is not installed (Debian: sudo apt-get install strace)";
    }
    return "";
}

// Output into a pipe goes out in blocks of 64 KiB, each written once it is
// full, so at most one screen past the block: never all at the end, never a
// write per screen.
TEST(Cost, OutputIntoAPipeIsWrittenInBlocks)
{
    if (const std::string why = why_no_strace(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // The menu once, as a pipe gets it: the screen that one key at the menu
    // draws (420 bytes today).
    const std::size_t menu_bytes = count_writes("k").total;
    ASSERT_GT(menu_bytes, 0U);
    const Writes w = count_writes(std::string(4000, 'x') + "k");
    ASSERT_EQ(w.status, 0);
    EXPECT_EQ(w.total, 4001 * menu_bytes);
    ASSERT_FALSE(w.sizes.empty());
    std::size_t sum = 0;
    for (const std::size_t n : w.sizes) {
        sum += n;
    }
    EXPECT_EQ(sum, w.total) << "every byte in a write() of its own counted";
    EXPECT_LE(*std::max_element(w.sizes.begin(), w.sizes.end()), output_block + menu_bytes);
    EXPECT_LE(w.sizes.size(), w.total / output_block + 2);
}

// 100,000 designs from a file (440 bytes of output each) take about as many
// writes as there are 64 KiB blocks and 4 KiB reads: 686 today.
TEST(Cost, ScriptedDesignsTakeFewWrites)
{
    if (const std::string why = why_no_strace(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const Writes w = count_writes(designs(100000));
    ASSERT_EQ(w.status, 0);
    EXPECT_GT(w.total, std::size_t{100000} * 400);
    EXPECT_LE(w.sizes.size(), 1000U);
}

// Memory stays flat whatever the length of a script, and of one entry in it:
// what was read is not kept, and an entry's digits are kept only as far as
// they can change its value.
TEST(Cost, PeakMemoryDoesNotGrowWithTheInput)
{
    if (!run_directly() || ZW_ASAN != 0) {
        GTEST_SKIP() << "under a wrapper or AddressSanitizer the peak is not the program's";
    }
    // Each input is made in a statement of its own, so that the test holds no
    // copy of it while the program runs.
    const TempFile short_script(designs(10000));
    const TempFile long_script(designs(100000));
    // Words of 8 MiB: text, refused as it streams, and digits made up by the
    // exponent, which give the entry 1.
    const std::size_t word = std::size_t{8} << 20;
    const TempFile long_words("d" + std::string(word, 'x') + " 1" + std::string(word, '0') + "e-" +
                              std::to_string(word) + " 8 0");
    const Peaks base = peaks(short_script);
    ASSERT_GT(base.high, 0);
    ASSERT_LT(own_anonymous_kib(), base.low)
        << "KiB: the test's own memory would hide the program's";
    const long bound = base.high + base.high / 20;
    const Peaks longer = peaks(long_script);
    ASSERT_GT(longer.low, 0);
    EXPECT_LE(longer.low, bound) << "KiB, 100,000 designs against 10,000";
    const Peaks words = peaks(long_words);
    ASSERT_GT(words.low, 0);
    EXPECT_LE(words.low, bound) << "KiB, two words of 8 MiB against 10,000 designs";
}

// At a terminal too: however many keys are typed at a prompt and not kept
// (cursor keys, which the line ignores), and however long the line typed or
// pasted there (digits, refused once they pass what a line holds), memory
// stays where 20,000 of them leave it, which is past all that a prompt keeps
// (its line and the screen line of its echo).
TEST(Cost, PeakMemoryAtAPromptDoesNotGrowWithTheKeys)
{
    if (!run_directly() || ZW_ASAN != 0) {
        GTEST_SKIP() << "under a wrapper or AddressSanitizer the peak is not the program's";
    }
    const std::size_t many = std::size_t{8} << 20;
    const struct {
        const char* what;
        std::string key;
    } cases[] = {{"cursor keys", "\x1b[A"}, {"digits", "1"}};
    for (const auto& c : cases) {
        long base = 0;
        for (int run = 0; run < 3; ++run) {
            base = std::max(base, peak_kib_at_terminal(c.key, 20000));
        }
        ASSERT_GT(base, 0) << c.what;
        ASSERT_LT(own_anonymous_kib(), base)
            << "KiB: the test's own memory would hide the program's";
        const long bound = base + base / 20;
        const long longer = peak_kib_at_terminal(c.key, many / c.key.size());
        ASSERT_GT(longer, 0) << c.what;
        EXPECT_LE(longer, bound) << "KiB, 8 MiB of " << c.what << " against 20,000";
    }
}

} // namespace
