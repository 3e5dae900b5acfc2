#include "console/input.hpp"

#include <gtest/gtest.h>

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
    EXPECT_EQ(read_number(p.in, v), Read::none); // fails at the letter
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
    EXPECT_EQ(read_number(p.in, v), Read::none);
    EXPECT_EQ(v, 3.0);
    EXPECT_TRUE(at_separator(p.in));
    drop_line(p.in);
    EXPECT_EQ(read_number(p.in, v), Read::stored);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(read_number(p.in, v), Read::none); // an "e" without its digits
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
    EXPECT_EQ(read_number(p.in, v), Read::none);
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

} // namespace
