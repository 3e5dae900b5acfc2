#include "console/input.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// An Input reading `data` from a pipe whose writer has closed.
struct PipeInput {
    explicit PipeInput(const std::string& data)
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        in.fd = fds[0];
        writer = fds[1];
        if (!data.empty()) {
            EXPECT_EQ(write(writer, data.data(), data.size()), static_cast<ssize_t>(data.size()));
        }
    }
    void close_writer()
    {
        if (writer >= 0) {
            close(writer);
            writer = -1;
        }
    }
    ~PipeInput()
    {
        close_writer();
        close(in.fd);
    }
    PipeInput(const PipeInput&) = delete;
    PipeInput& operator=(const PipeInput&) = delete;

    Input in;
    int writer = -1;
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
    PipeInput p(" \t1000   8\n");
    p.close_writer();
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
    PipeInput p("12abc\n7\n");
    p.close_writer();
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

// A number beyond the double range is refused like text: nothing is taken or
// stored.
TEST(ReadNumber, OutOfRangeStoresNothingAndTinyStoresZero)
{
    PipeInput p("1e999 x\n1e-999 1e");
    p.close_writer();
    double v = 3;
    EXPECT_EQ(read_number(p.in, v), Read::none);
    EXPECT_EQ(v, 3.0);
    EXPECT_FALSE(at_separator(p.in));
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
TEST(ReadNumber, WaitsPastEmptyLinesAndSplitWrites)
{
    PipeInput p("\n\n  2.");
    std::thread late([&p] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(write(p.writer, "5e1\n", 4), 4);
        p.close_writer();
    });
    double v = 0;
    EXPECT_EQ(read_number(p.in, v), Read::stored);
    late.join();
    EXPECT_EQ(v, 25.0);
    EXPECT_EQ(rest(p.in), "\n");
}

// No fixed buffer: a megabyte-long entry is read whole.
TEST(ReadNumber, LongEntriesAreReadWhole)
{
    const std::string digits = "0." + std::string(1 << 20, '0') + "25e1048577";
    std::thread feed;
    PipeInput p("");
    feed = std::thread([&p, &digits] {
        const std::string data = digits + " x\n";
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = write(p.writer, data.data() + done, data.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<std::size_t>(n);
        }
        p.close_writer();
    });
    double v = 0;
    EXPECT_EQ(read_number(p.in, v), Read::stored);
    feed.join();
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(read_number(p.in, v), Read::none);
}

} // namespace
