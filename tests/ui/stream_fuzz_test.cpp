// Thousands of random byte streams piped into the program: keys, numbers of
// every size and shape, signs, exponents, control bytes, escape sequences and
// long lines. Every run must end by itself, with status 0, or with status 3
// and the two lines of an arithmetic fault, and write nothing else to the
// error output. ZW_STREAMS and ZW_SEED change the number of streams and the seed.
//
// The streams are dealt out to a fixed number of shards, stream i to shard
// i % shards, each shard a test of its own, so that CTest runs them side by
// side; every shard draws the whole sequence, so a stream is the same whatever
// the shard count.

#include "run_program.hpp"
#include "sections.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

class Streams {
  public:
    explicit Streams(unsigned seed) : rng_(seed)
    {
        for (const SectionCase& s : sections) {
            section_keys_.emplace_back(1, s.key());
        }
    }

    std::string next()
    {
        std::string s;
        const int tokens = pick(1, 120);
        for (int i = 0; i < tokens; ++i) {
            s += token();
            if (chance(70)) {
                s += one_of({" ", "\n", "\t", "\r\n", "  "});
            }
        }
        return s;
    }

  private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    std::string one_of(const std::vector<std::string>& options)
    {
        return options[static_cast<std::size_t>(pick(0, static_cast<int>(options.size()) - 1))];
    }
    std::string digits(int n)
    {
        std::string d;
        for (int i = 0; i < n; ++i) {
            d += static_cast<char>('0' + pick(0, 9));
        }
        return d;
    }

    std::string number()
    {
        switch (pick(0, 6)) {
        case 0: return std::to_string(pick(1, 30000));
        // The parts are drawn one statement at a time: the order in which the
        // operands of + are evaluated differs between compilers, and the
        // streams must not.
        case 1: {
            std::string n = digits(pick(1, 5)) + ".";
            return n + digits(pick(0, 4));
        }
        case 2: {
            std::string n = one_of({"", "-", "+"});
            n += digits(pick(1, 3));
            n += one_of({"e", "E"});
            n += one_of({"", "-", "+"});
            return n + std::to_string(pick(0, 340));
        }
        case 3:
            return one_of({"1e-300", "1e300", "5e-324", "1.7976931348623157e308", "1e-310",
                           "1e-200", "1e-104", "4.9e-324", "2.2250738585072014e-308"});
        case 4: return one_of({"0", "-0", "0.0", "+0", "0e5", "1e-999", ".0", "0."});
        case 5: return "-" + std::to_string(pick(1, 30000));
        default: return one_of({"1000", "8", "500", "4000", "3000", "1200", "16", "2"});
        }
    }

    std::string token()
    {
        const int kind = pick(1, 100);
        if (kind <= 30) {
            return number();
        }
        if (kind <= 50) {
            return one_of(section_keys_);
        }
        if (kind <= 51) {
            return "k";
        }
        if (kind <= 60) {
            return one_of({"abc", "1,5", "4.7uF", ".", "-", "+", "1e", "1e+", "0x10", "inf", "nan",
                           "12abc", "--1", "e5", ".e5", "1.2.3"});
        }
        if (kind <= 68) {
            return one_of({"\x1b[A", "\x1b[1;5d", "\x1bOP", "\x1b", "\x1b[", "\x1b[[A", "\x1b[24~",
                           "\x1bk", "\x1b\x1b", "\x1b[99999999999999999999~"});
        }
        if (kind <= 76) {
            return std::string(1, static_cast<char>(pick(0, 31)));
        }
        if (kind <= 82) {
            return std::string(1, static_cast<char>(pick(128, 255)));
        }
        if (kind <= 84) {
            // Long runs; at the menu each byte is a key and redraws it.
            const auto length = static_cast<std::size_t>(pick(1, 3000));
            return std::string(length, one_of({"x", "9", "0", "."})[0]);
        }
        if (kind <= 86) {
            std::string n = "0." + std::string(static_cast<std::size_t>(pick(1, 3000)), '0');
            return n + "25e" + std::to_string(pick(0, 3100));
        }
        return one_of({"D", "G", "S", "K", "x", "q", "1", " ", "\n"});
    }

    std::mt19937 rng_;
    std::vector<std::string> section_keys_;
};

std::string printable(const std::string& s)
{
    std::string out;
    for (const char ch : s.substr(0, 2000)) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 32 && b < 127 && ch != '\\') {
            out += ch;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    return s.size() > 2000 ? out + "..." : out;
}

unsigned env_number(const char* name, unsigned fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : fallback;
}

constexpr unsigned shards = 16;

class StreamFuzz : public testing::TestWithParam<unsigned> {};

TEST_P(StreamFuzz, RandomStreamsEndCleanly)
{
    const unsigned shard = GetParam();
    const unsigned count = env_number("ZW_STREAMS", 2000);
    const unsigned seed = env_number("ZW_SEED", 20261222);
    const std::string faults[] = {"Overflow", "Divide by 0", "Domain"};
    Streams streams(seed);
    unsigned ended_normally = 0;
    unsigned faulted = 0;
    unsigned long bytes = 0;
    for (unsigned i = 0; i < count; ++i) {
        const std::string input = streams.next();
        if (i % shards != shard) {
            continue;
        }
        bytes += input.size();
        const Outcome run = run_program(input, {}, 20000);
        bool fault_report = false;
        for (const std::string& what : faults) {
            fault_report = fault_report || run.err == "Floating point error: " + what +
                                                          ".\nAbnormal program termination\n";
        }
        const bool ok = !run.timed_out && run.signal == 0 &&
                        ((run.status == 0 && run.err.empty()) || (run.status == 3 && fault_report));
        ASSERT_TRUE(ok) << "stream " << i << " (seed " << seed << "), status " << run.status
                        << ", signal " << run.signal << (run.timed_out ? ", timed out" : "")
                        << "\nerror output: " << printable(run.err)
                        << "\ninput: " << printable(input);
        (run.status == 0 ? ended_normally : faulted) += 1;
    }
    std::printf("shard %u of %u, %u streams (%lu bytes, seed %u): %u ended with status 0, %u with "
                "an arithmetic fault (status 3)\n",
                shard, shards, ended_normally + faulted, bytes, seed, ended_normally, faulted);
}

INSTANTIATE_TEST_SUITE_P(Shard, StreamFuzz, testing::Range(0U, shards));

} // namespace
