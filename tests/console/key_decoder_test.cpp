#include "console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first code of a key, and its second (-1 for a key of one code).
int first(const Key& k)
{
    return k.codes[0];
}

int second(const Key& k)
{
    return k.count == 2 ? k.codes[1] : -1;
}

// What one key's bytes decode to, and where the key ends in what follows it.
TEST(KeyDecoder, SequencesOfKeysWithoutACharacter)
{
    const struct {
        std::string bytes; // one key, possibly followed by the next one
        std::size_t length;
        int first;
        int second;
    } cases[] = {
        {"\x1b[A", 3, 0, 72},
        {"\x1b[B", 3, 0, 80},
        {"\x1b[C", 3, 0, 77},
        {"\x1b[D", 3, 0, 75},
        {"\x1bOA", 3, 0, 72},
        {"\x1b[H", 3, 0, 71},
        {"\x1b[F", 3, 0, 79},
        {"\x1b[1~", 4, 0, 71},
        {"\x1b[2~", 4, 0, 82},
        {"\x1b[3~", 4, 0, 83},
        {"\x1b[4~", 4, 0, 79},
        {"\x1b[5~", 4, 0, 73},
        {"\x1b[6~", 4, 0, 81},
        {"\x1bOP", 3, 0, 59},
        {"\x1bOS", 3, 0, 62},
        {"\x1b[11~", 5, 0, 59},
        {"\x1b[15~", 5, 0, 63},
        {"\x1b[17~", 5, 0, 64},
        {"\x1b[21~", 5, 0, 68},
        {"\x1b[23~", 5, 0, 133},
        {"\x1b[24~", 5, 0, 134},
        {"\x1b[[A", 4, 0, 59},
        {"\x1b[[E", 4, 0, 63},
        {"\x1b[Z", 3, 0, 15},
        // Modifiers are not told apart: Ctrl-Left is Left.
        {"\x1b[1;5D", 6, 0, 75},
        {"\x1b[3;2~", 6, 0, 83},
        // Sequences that end in a menu letter are one key, never the letter.
        {"\x1b[1;5d", 6, 0, 0},
        {"\x1b[5k", 4, 0, 0},
        {"\x1bOs", 3, 0, 0},
        {"\x1b[99~", 5, 0, 0},
        {"\x1b[?1;2c", 7, 0, 0},
        // Any byte from 0x40 to 0x7e ends a sequence, the lowest and the highest too.
        {"\x1b[@d", 3, 0, 0},
        {"\x1b[1~d", 4, 0, 71},
        // Alt with a key.
        {"\033d", 2, 0, 32},
        {"\x1bk", 2, 0, 37},
        {"\x1bS", 2, 0, 31},
        {"\0331", 2, 0, 120},
        {"\0330", 2, 0, 129},
        {"\x1b!", 2, 0, 0},
        // The next key stays: Esc Esc is a lone Esc first.
        {"\x1b\x1b[A", 1, 27, -1},
        {"\x1b[Ad", 3, 0, 72},
        // A sequence broken by a control byte ends before it.
        {"\x1b[1\x03", 3, 0, 0},
    };
    for (const auto& c : cases) {
        const std::size_t length = key_length(c.bytes);
        EXPECT_EQ(length, c.length) << testing::PrintToString(c.bytes);
        const Key key = key_codes(std::string_view(c.bytes).substr(0, length));
        EXPECT_EQ(first(key), c.first) << testing::PrintToString(c.bytes);
        EXPECT_EQ(second(key), c.second) << testing::PrintToString(c.bytes);
    }
}

TEST(KeyDecoder, UnfinishedSequencesWaitThenStandAsTheyCame)
{
    const std::string open[] = {"\x1b", "\x1b[", "\x1bO", "\x1b[1", "\x1b[1;", "\x1b[["};
    for (const std::string& bytes : open) {
        EXPECT_EQ(key_length(bytes), 0U) << testing::PrintToString(bytes);
    }
    // When nothing more comes in time: a lone Esc is 27, the rest one unknown key.
    EXPECT_EQ(first(key_codes("\x1b")), 27);
    EXPECT_EQ(second(key_codes("\x1b")), -1);
    EXPECT_EQ(first(key_codes("\x1b[")), 0);
    EXPECT_EQ(first(key_codes("\x1b[1;")), 0);
    EXPECT_EQ(second(key_codes("\x1b[1;")), 0);
    // An endless parameter list is cut off, not waited for.
    const std::string endless = "\x1b[" + std::string(100, '1');
    EXPECT_GT(key_length(endless), 0U);
    EXPECT_LT(key_length(endless), 20U);
}

} // namespace
