#include "long_entries.hpp"
#include "num/decimal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace num;

namespace {

std::uint64_t bits(double v)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The scan of `text` fed in pieces of `size` bytes must find what the scan of
// the whole text finds: the same end, the same fields and the same value in
// the extended format and as a double. `taken` is what the pieces gave up.
void expect_same_scan(const std::string& text, std::size_t size, const std::string& what)
{
    decimal_scanner scan;
    std::size_t taken = 0;
    for (std::size_t at = 0; at < text.size(); at += size) {
        const std::string piece = text.substr(at, size);
        const std::size_t n = scan.feed(piece);
        taken += n;
        ASSERT_LE(n, piece.size()) << what;
        if (n < piece.size()) {
            ASSERT_TRUE(scan.ended()) << what;
        }
    }
    // Pieces that are copies, gone once fed: the digits must be the scanner's.
    const decimal got = scan.finish();
    const decimal want = scan_decimal(text);
    ASSERT_EQ(got.length, want.length) << what;
    EXPECT_EQ(scan.ended(), taken < text.size()) << what;
    if (want.length == 0) {
        return;
    }
    EXPECT_EQ(taken, want.length) << what << ": the byte that ends the number is not taken";
    EXPECT_EQ(got.negative, want.negative) << what;
    EXPECT_EQ(got.head, want.head) << what;
    EXPECT_EQ(got.head_exp, want.head_exp) << what;
    EXPECT_EQ(got.tail, want.tail) << what;
    EXPECT_EQ(got.top, want.top) << what;
    const extended e_got = decimal_to_extended(got);
    const extended e_want = decimal_to_extended(want);
    EXPECT_EQ(e_got.negative, e_want.negative) << what;
    EXPECT_EQ(e_got.exp, e_want.exp) << what;
    EXPECT_EQ(e_got.sig, e_want.sig) << what;
    double v_got = 123.0;
    double v_want = 123.0;
    EXPECT_EQ(decimal_to_double(got, v_got), decimal_to_double(want, v_want)) << what;
    EXPECT_EQ(bits(v_got), bits(v_want)) << what;
}

// Texts accepted and refused, cut anywhere: in pieces of one byte, around the
// eight digits the scan takes at once, and whole; and the long entries, in
// pieces of 7 bytes as a pipe may give them, beside their whole text.
TEST(ScanInPieces, FindsWhatTheScanOfTheWholeTextFinds)
{
    std::vector<std::string> texts = {
        "1000",
        "-5",
        "+4.7",
        "-0",
        "0.0",
        "1.",
        ".5",
        "-.5e1",
        "1E+3",
        "2.5e-3",
        "12abc",
        "1,5",
        "1.2.3",
        "1e5.5",
        "1e5e5",
        "1-2",
        "007",
        "1 2",
        "0x1p3",
        "",
        "abc",
        ".",
        "+",
        "+.",
        ".e5",
        "--1",
        "1e",
        "1e+",
        "1ex",
        "1.e",
        "-1e+x",
        " 1",
        "1.e5",
        "12345678901234567890123456789",
        "0.000000000000000000000012345678901234567890123e22",
        "73786976294838214661",
        "7378697629483821466.1e1",
        "1e99999999999999999999",
        "1e-18446744073709551619",
        "4.9406564584124654e-324",
        "1.7976931348623159e308",
        "0." + std::string(1000, '0') + "25e1001",
        std::string(400, '0') + "3",
        "1" + std::string(400, '0'),
    };
    for (const std::string& text : texts) {
        for (const std::size_t size : {1U, 2U, 7U, 8U, 9U, 1000000U}) {
            expect_same_scan(text, size, "'" + text.substr(0, 60) + "' in " + std::to_string(size));
        }
    }
    for (const auto& c : long_entries()) {
        for (const std::string& text : {c.text, c.text + " 5", c.text + "x"}) {
            for (const std::size_t size : {7U, 4096U, 1000000U}) {
                expect_same_scan(text, size, c.what + " in " + std::to_string(size));
            }
        }
    }
}

// Once a byte has ended the number, more pieces are not taken and change
// nothing; nor does feeding an empty piece.
TEST(ScanInPieces, NothingIsTakenOnceTheNumberHasEnded)
{
    decimal_scanner scan;
    EXPECT_EQ(scan.feed(""), 0U);
    EXPECT_EQ(scan.feed("-12"), 3U);
    EXPECT_FALSE(scan.ended());
    EXPECT_EQ(scan.feed(".5e"), 3U);
    EXPECT_EQ(scan.finish().length, 0U) << "an e without its digits, so far";
    EXPECT_EQ(scan.feed("1x9"), 1U);
    EXPECT_TRUE(scan.ended());
    EXPECT_EQ(scan.feed("99"), 0U);
    const decimal d = scan.finish();
    EXPECT_EQ(d.length, 7U);
    double v = 0;
    ASSERT_TRUE(decimal_to_double(d, v));
    EXPECT_EQ(v, -125.0);
}

} // namespace
