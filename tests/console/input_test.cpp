#include "console/input.hpp"
#include "long_entries.hpp"
#include "num/decimal.hpp"
#include "streamed_entry.hpp"
#include "text.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// An Input whose source hands out `chunks` one per read, then ends for good.
struct ChunkInput {
    explicit ChunkInput(std::vector<std::string> chunks) : left(std::move(chunks))
    {
        in.source = [this](std::string& into) {
            ++reads;
            if (next == left.size()) {
                return Fill::gone;
            }
            into.append(left[next++]);
            return Fill::data;
        };
    }
    ChunkInput(const ChunkInput&) = delete;
    ChunkInput& operator=(const ChunkInput&) = delete;

    std::vector<std::string> left;
    std::size_t next = 0;
    int reads = 0;
    Input in;
};

std::string rest(Input& in)
{
    std::string left;
    for (int b = take_byte(in); b >= 0; b = take_byte(in)) {
        left.push_back(static_cast<char>(b));
    }
    return left;
}

TEST(ReadNumber, TwoNumbersOnOneLineAnswerTwoReads)
{
    ChunkInput p({" \t1000   8\n"});
    double a = 0;
    double b = 0;
    EXPECT_EQ(read_number(p.in, a), Read::stored);
    EXPECT_EQ(a, 1000.0);
    EXPECT_TRUE(at_separator(p.in));
    EXPECT_EQ(read_number(p.in, b), Read::stored);
    EXPECT_EQ(b, 8.0);
    EXPECT_EQ(rest(p.in), "\n");
}

TEST(ReadNumber, TheCharacterThatEndsANumberStays)
{
    ChunkInput p({"12abc\n7\n"});
    double v = 0;
    EXPECT_EQ(read_number(p.in, v), Read::stored);
    EXPECT_EQ(v, 12.0);
    EXPECT_FALSE(at_separator(p.in));
    v = 5;
    EXPECT_EQ(read_number(p.in, v), Read::refused); // fails at the letter
    EXPECT_EQ(v, 5.0);
    drop_line(p.in);
    EXPECT_EQ(read_number(p.in, v), Read::stored);
    EXPECT_EQ(v, 7.0);
}

// A number beyond the double range is refused like text: nothing is stored,
// its word is taken and the rest of its line stays.
TEST(ReadNumber, OutOfRangeStoresNothingAndTinyStoresZero)
{
    ChunkInput p({"1e999x x\n1e-999 1e"});
    double v = 3;
    EXPECT_EQ(read_number(p.in, v), Read::refused);
    EXPECT_EQ(v, 3.0);
    EXPECT_TRUE(at_separator(p.in));
    drop_line(p.in);
    EXPECT_EQ(read_number(p.in, v), Read::stored);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(read_number(p.in, v), Read::refused); // an "e" without its digits
    drop_line(p.in);
    EXPECT_EQ(read_number(p.in, v), Read::end);
    EXPECT_EQ(read_number(p.in, v), Read::end);
}

// A number is decided only once its word is complete, however the bytes arrive;
// an empty line is skipped and the read waits for more.
TEST(ReadNumber, WaitsPastEmptyLinesAndSplitReads)
{
    ChunkInput p({"\n\n  2.", "5e1\n"});
    double v = 0;
    EXPECT_EQ(read_number(p.in, v), Read::stored);
    EXPECT_EQ(v, 25.0);
    EXPECT_EQ(rest(p.in), "\n");
}

// No fixed buffer: a megabyte-long entry is read whole, in the pieces it came in.
TEST(ReadNumber, LongEntriesAreReadWhole)
{
    const std::string digits = "0." + std::string(1 << 20, '0') + "25e1048577";
    std::vector<std::string> chunks;
    const std::string data = digits + " x\n";
    for (std::size_t at = 0; at < data.size(); at += 4096) {
        chunks.push_back(data.substr(at, 4096));
    }
    ChunkInput p(std::move(chunks));
    double v = 0;
    EXPECT_EQ(read_number(p.in, v), Read::stored);
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(read_number(p.in, v), Read::refused);
}

// The bytes of `text` in reads of `size` bytes (4,096 as a file gives them).
std::vector<std::string> in_reads(const std::string& text, std::size_t size = 4096)
{
    std::vector<std::string> chunks;
    for (std::size_t at = 0; at < text.size(); at += size) {
        chunks.push_back(text.substr(at, size));
    }
    return chunks;
}

std::uint64_t bits(double v)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// An entry read as it streams is taken whole, with the value of its whole
// text and the byte after it left, in one read or in reads of 7 bytes.
TEST(ReadNumber, LongEntriesHaveTheValueOfTheirWholeText)
{
    for (const auto& c : long_entries()) {
        double whole = -1;
        const num::decimal d = num::scan_decimal(c.text);
        const bool taken = d.length == c.text.size() && num::decimal_to_double(d, whole);
        ASSERT_EQ(taken, c.stored) << c.what;
        // In one read the word is scanned where it lies; in reads of 7
        // bytes it is read as it comes.
        for (const std::size_t read_size : {std::size_t{1} << 20, std::size_t{7}}) {
            const std::string what =
                c.what + std::string(", reads of ") + std::to_string(read_size);
            ChunkInput p(in_reads(c.text + " 5\n", read_size));
            double v = -1;
            ASSERT_EQ(read_number(p.in, v), c.stored ? Read::stored : Read::refused) << what;
            EXPECT_TRUE(at_separator(p.in)) << what;
            if (c.stored) {
                EXPECT_EQ(bits(v), bits(whole)) << what;
                EXPECT_EQ(bits(v), bits(c.value)) << what << ": " << v;
            }
            EXPECT_EQ(rest(p.in), " 5\n") << what;
        }
    }
}

// The word that a number begins ends at white space or at the end of a read,
// as when the word was held whole: here the word 12x ends with the first
// read, and the line dropped after it is the one that comes next.
TEST(ReadNumber, TheEndOfAReadEndsTheWordOfANumber)
{
    int reads = 0;
    Input in;
    in.source = [&reads](std::string& into) {
        const char* const data[] = {"12x", nullptr, "5\n", "7\n"};
        const int at = reads++;
        if (at >= 4) {
            return Fill::gone;
        }
        if (data[at] == nullptr) {
            return Fill::end;
        }
        into.append(data[at]);
        return Fill::data;
    };
    double v = 0;
    EXPECT_EQ(read_number(in, v), Read::stored);
    EXPECT_EQ(v, 12.0);
    EXPECT_FALSE(at_separator(in));
    drop_line(in);
    EXPECT_EQ(read_number(in, v), Read::stored);
    EXPECT_EQ(v, 7.0);
}

// An end for one read only (Ctrl-D at a terminal) lets the next read wait
// again; an end for good stays.
TEST(ReadNumber, AnEndForOneReadIsNotKept)
{
    int reads = 0;
    Input in;
    in.source = [&reads](std::string& into) {
        ++reads;
        if (reads == 1) {
            return Fill::end;
        }
        if (reads == 2) {
            into.append("8\n");
            return Fill::data;
        }
        return Fill::gone;
    };
    double v = 0;
    EXPECT_EQ(read_number(in, v), Read::end);
    EXPECT_EQ(read_number(in, v), Read::stored);
    EXPECT_EQ(v, 8.0);
    drop_line(in);
    EXPECT_EQ(read_number(in, v), Read::end);
    EXPECT_EQ(read_number(in, v), Read::end);
    EXPECT_EQ(reads, 3) << "an end for good asks the source no more";
}

// Number-like texts of the shapes where streaming could go wrong, each read
// in pieces of 1 to 7 bytes and of a random size, against the scan
// of the whole text (as the number fuzzer checks them, for every build): a
// sign, a trailing point, runs of digits about the 8 read as one group and
// the 1,500 kept, a character just above '9' in them, exponents about the
// range of 64-bit integers and about the clamp of written exponents, and
// halfway points of the extended format ended in zeros or in a last 1.
TEST(ReadNumber, StreamedTextsReadAsTheWholeText)
{
    std::mt19937 rng(20270102);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    const auto digits = [&](int n, bool zeros) {
        std::string d;
        for (int i = 0; i < n; ++i) {
            d.push_back(static_cast<char>('0' + (zeros && pick(0, 3) > 0 ? 0 : pick(0, 9))));
        }
        return d;
    };
    const auto length = [&] {
        const int lengths[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 19, 20, 21};
        switch (pick(0, 3)) {
        case 0: return pick(0, 40);
        case 1: return pick(1490, 1510);
        default: return lengths[pick(0, 11)];
        }
    };
    const std::string exponents[] = {
        "18446744073709551616",
        "18446744073709551619",
        "18446744073709551615",
        "9223372036854775808",
        "1099511627776",
        "1099511627777",
        "308",
        "309",
        "4951",
        "99999999999999999999",
    };
    const char* const ends[] = {"",  " ", "\n", "x", ":", ";", "<",
                                "=", ">", "?",  "/", ".", "e", "8"};
    // (2^64 + 1) 5^1139: with 10^-1139 a halfway point of the 64-bit
    // significand just above 2^-1075.
    const std::string halfway = times_five("18446744073709551617", 1139);
    for (int n = 0; n < 3000; ++n) {
        std::string text =
            pick(0, 5) == 0 ? std::string(static_cast<std::size_t>(pick(1, 3)), ' ') : "";
        if (pick(0, 9) == 0) {
            const int zeros = pick(680, 720);
            text += halfway + std::string(static_cast<std::size_t>(zeros), '0');
            if (pick(0, 1) == 0) {
                text += "1";
                text += "e-" + std::to_string(1139 + zeros + 1);
            } else {
                text += "e-" + std::to_string(1139 + zeros);
            }
        } else {
            text += std::string(pick(0, 2) == 0 ? "" : pick(0, 1) == 0 ? "+" : "-");
            const bool zeros = pick(0, 1) == 0;
            text += digits(length(), zeros);
            if (pick(0, 2) == 0) {
                // A character just above '9' inside a run of digits.
                text.insert(text.size() - std::min<std::size_t>(
                                              text.size(), static_cast<std::size_t>(pick(0, 9))),
                            1, static_cast<char>(pick(':', '?')));
            }
            if (pick(0, 2) == 0) {
                text += ".";
                text += digits(pick(0, 1) == 0 ? length() : 0, zeros);
            }
            if (pick(0, 2) == 0) {
                text += pick(0, 1) == 0 ? "e" : "E";
                text += std::string(pick(0, 2) == 0 ? "" : pick(0, 1) == 0 ? "+" : "-");
                text += pick(0, 1) == 0 ? exponents[pick(0, 9)] : digits(pick(1, 4), false);
            }
        }
        text += ends[pick(0, 13)];
        for (std::size_t piece = 1; piece <= 7; ++piece) {
            EXPECT_TRUE(streamed_as_whole(text, piece))
                << "'" << text << "' in pieces of " << piece;
        }
        const auto split = static_cast<std::size_t>(
            pick(1, static_cast<int>(std::max<std::size_t>(text.size(), 1))));
        EXPECT_TRUE(streamed_as_whole(text, split)) << "'" << text << "' split after " << split;
    }
}

} // namespace

namespace {

// What a key read takes of an entered line's rest: its bytes one by one, but
// no key for a rest of white space and the line end (so neither for the line
// end after the last key), and nothing read anew.
TEST(RestOfLine, KeysFromWhatIsLeftOfAnEnteredLine)
{
    const struct {
        const char* what;
        const char* line;
        std::string keys; // what key reads take until none is left
    } cases[] = {
        {"white space and the line end", "8  \t\n", ""},
        {"a letter after the number", "8x\n", "x"},
        {"a second number", "8 9\n", " 9"},
        {"a line cut short", "8  ", "  "},
    };
    for (const auto& c : cases) {
        ChunkInput p({c.line, "7\n"});
        double v = 0;
        ASSERT_EQ(read_number(p.in, v), Read::stored) << c.what;
        std::string keys;
        int byte = 0;
        while (take_rest_of_line(p.in, byte)) {
            keys.push_back(static_cast<char>(byte));
        }
        EXPECT_EQ(keys, c.keys) << c.what;
        EXPECT_EQ(p.next, 1U) << c.what << ": nothing more is read";
    }
}

} // namespace
