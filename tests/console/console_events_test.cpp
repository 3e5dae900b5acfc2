#include "console/console_events.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace cc = console_control;

std::vector<int> codes(const Key& p)
{
    return {p.codes, p.codes + p.count};
}

// Key events as the Windows console reports them, and the codes the program
// reads for each: the same codes the terminal decoder gives for the same key.
TEST(ConsoleKeys, EventsGiveTheTerminalsCodes)
{
    const struct {
        const char* what;
        platform::KeyEvent event;
        std::vector<int> codes;
    } cases[] = {
        {"d", {true, 0x44, 32, u'd', 0}, {'d'}},
        {"D with Shift", {true, 0x44, 32, u'D', cc::shift}, {'D'}},
        {"D with Caps Lock", {true, 0x44, 32, u'D', cc::caps_lock}, {'D'}},
        {"k with Num Lock on", {true, 0x4b, 37, u'k', cc::num_lock}, {'k'}},
        {"Enter", {true, 0x0d, 28, u'\r', 0}, {13}},
        {"Esc", {true, 0x1b, 1, u'\x1b', 0}, {27}},
        {"Backspace", {true, 0x08, 14, u'\b', 0}, {8}},
        {"Ctrl-C is key 3", {true, 0x43, 46, u'\x03', cc::left_ctrl}, {3}},
        {"Ctrl-D", {true, 0x44, 32, u'\x04', cc::right_ctrl}, {4}},
        {"Up", {true, 0x26, 72, 0, cc::enhanced}, {0, 72}},
        {"Down", {true, 0x28, 80, 0, cc::enhanced}, {0, 80}},
        {"Left", {true, 0x25, 75, 0, cc::enhanced}, {0, 75}},
        {"Right", {true, 0x27, 77, 0, cc::enhanced}, {0, 77}},
        {"Home", {true, 0x24, 71, 0, cc::enhanced}, {0, 71}},
        {"End", {true, 0x23, 79, 0, cc::enhanced}, {0, 79}},
        {"Page Up", {true, 0x21, 73, 0, cc::enhanced}, {0, 73}},
        {"Page Down", {true, 0x22, 81, 0, cc::enhanced}, {0, 81}},
        {"Insert", {true, 0x2d, 82, 0, cc::enhanced}, {0, 82}},
        {"Delete", {true, 0x2e, 83, 0, cc::enhanced}, {0, 83}},
        {"keypad Up, Num Lock off", {true, 0x26, 72, 0, 0}, {0, 72}},
        {"keypad 5, Num Lock off", {true, 0x0c, 76, 0, 0}, {0, 76}},
        {"F1", {true, 0x70, 59, 0, 0}, {0, 59}},
        {"F5", {true, 0x74, 63, 0, 0}, {0, 63}},
        {"F10", {true, 0x79, 68, 0, 0}, {0, 68}},
        {"F11", {true, 0x7a, 87, 0, 0}, {0, 133}},
        {"F12", {true, 0x7b, 88, 0, 0}, {0, 134}},
        {"Shift-Tab", {true, 0x09, 15, u'\t', cc::shift}, {0, 15}},
        {"Tab", {true, 0x09, 15, u'\t', 0}, {9}},
        // Modifiers are not told apart, as in a terminal: Ctrl-Left is Left.
        {"Ctrl-Left", {true, 0x25, 75, 0, cc::left_ctrl | cc::enhanced}, {0, 75}},
        {"Shift-Delete", {true, 0x2e, 83, 0, cc::shift | cc::enhanced}, {0, 83}},
        // A key the program does not know is one key, never a letter: F13's
        // scan code would be 'd'.
        {"F13", {true, 0x7c, 100, 0, 0}, {0, 0}},
        {"Pause", {true, 0x13, 69, 0, 0}, {0, 0}},
        // Alt with a key, as a terminal's Esc and the key.
        {"Alt-d", {true, 0x44, 32, u'd', cc::left_alt}, {0, 32}},
        {"Alt-K", {true, 0x4b, 37, u'K', cc::left_alt | cc::shift}, {0, 37}},
        {"Alt-1", {true, 0x31, 2, u'1', cc::left_alt}, {0, 120}},
        {"right Alt without AltGr", {true, 0x53, 31, u's', cc::right_alt}, {0, 31}},
        {"Alt-!", {true, 0x31, 2, u'!', cc::left_alt | cc::shift}, {0, 0}},
        {"Alt-Up", {true, 0x26, 72, 0, cc::left_alt | cc::enhanced}, {0, 72}},
        // AltGr reports Ctrl with right Alt: its character is the key.
        {"AltGr-q gives @", {true, 0x51, 16, u'@', cc::right_alt | cc::left_ctrl}, {'@'}},
        {"AltGr-e gives e with ogonek",
         {true, 0x45, 18, u'\u0119', cc::right_alt | cc::left_ctrl},
         {0xc4, 0x99}},
        // Outside ASCII a character is its UTF-8 bytes, never a low byte:
        // U+0164 and U+0167 end in the bytes of 'd' and 'g'.
        {"T with caron", {true, 0x54, 20, u'\u0164', cc::shift}, {0xc5, 0xa4}},
        {"t with stroke", {true, 0x54, 20, u'\u0167', 0}, {0xc5, 0xa7}},
        // AltGr with a keypad key is that key, as without AltGr: the digit
        // with Num Lock on (no Alt+keypad code begins), the key without a
        // character with it off.
        {"keypad 5 with AltGr, Num Lock on",
         {true, 0x65, 76, u'5', cc::right_alt | cc::left_ctrl | cc::num_lock},
         {'5'}},
        {"keypad Up with AltGr, Num Lock off",
         {true, 0x26, 72, 0, cc::right_alt | cc::left_ctrl},
         {0, 72}},
        {"euro sign",
         {true, 0x45, 18, u'\u20ac', cc::right_alt | cc::left_ctrl},
         {0xe2, 0x82, 0xac}},
        {"Alt with a letter outside ASCII", {true, 0x45, 18, u'\u0119', cc::left_alt}, {0, 0}},
        {"second half of a surrogate pair", {true, 0, 0, u'\xdc00', 0}, {0xef, 0xbf, 0xbd}},
        // An event that names no virtual key is known by its scan code.
        {"Up without a virtual key", {true, 0, 72, 0, 0}, {0, 72}},
        {"F12 without a virtual key", {true, 0, 88, 0, 0}, {0, 134}},
        // Events that are no key press.
        {"d released", {false, 0x44, 32, u'd', 0}, {}},
        {"Up released", {false, 0x26, 72, 0, cc::enhanced}, {}},
        {"Shift", {true, 0x10, 42, 0, cc::shift}, {}},
        {"left Shift", {true, 0xa0, 42, 0, cc::shift}, {}},
        {"Ctrl", {true, 0x11, 29, 0, cc::left_ctrl}, {}},
        {"right Ctrl", {true, 0xa3, 29, 0, cc::right_ctrl | cc::enhanced}, {}},
        {"Alt", {true, 0x12, 56, 0, cc::left_alt}, {}},
        {"AltGr alone", {true, 0x12, 56, 0, cc::right_alt | cc::left_ctrl | cc::enhanced}, {}},
        {"Caps Lock", {true, 0x14, 58, 0, cc::caps_lock}, {}},
        {"Num Lock", {true, 0x90, 69, 0, cc::num_lock | cc::enhanced}, {}},
        {"Scroll Lock", {true, 0x91, 70, 0, cc::scroll_lock}, {}},
        {"left Windows key", {true, 0x5b, 91, 0, cc::enhanced}, {}},
        {"right Windows key", {true, 0x5c, 92, 0, cc::enhanced}, {}},
        {"an input method's key (VK_PROCESSKEY)", {true, 0xe5, 0, 0, 0}, {}},
        {"first half of a surrogate pair", {true, 0, 0, u'\xd83d', 0}, {}},
        {"nothing at all", {true, 0, 0, 0, 0}, {}},
        // Alt+keypad 1 0 0 types 'd': the digits are no keys, the character
        // comes as Alt is released.
        {"keypad 1 with Alt, Num Lock on", {true, 0x61, 79, 0, cc::left_alt | cc::num_lock}, {}},
        {"keypad 0 with Alt, Num Lock off", {true, 0x2d, 82, 0, cc::left_alt}, {}},
        {"keypad 9 with Alt, Num Lock on", {true, 0x69, 73, 0, cc::left_alt | cc::num_lock}, {}},
        {"keypad 5 with Alt, Num Lock off", {true, 0x0c, 76, 0, cc::left_alt}, {}},
        {"Alt released with the code's character", {false, 0x12, 56, u'd', 0}, {'d'}},
        {"Alt released with a code outside ASCII", {false, 0x12, 56, u'\u0105', 0}, {0xc4, 0x85}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codes(console_key(c.event)), c.codes) << c.what;
    }
}

// One read of the console in its line mode, as the input buffer gets it.
TEST(ConsoleLines, LineEndsCtrlZAndCharacters)
{
    const struct {
        const char* what;
        std::u16string line;
        std::string text;
        bool ends_input;
    } cases[] = {
        {"a number and Enter", u"1000\r\n", "1000\n", false},
        {"two numbers", u" 1000   8\r\n", " 1000   8\n", false},
        {"Enter alone", u"\r\n", "\n", false},
        {"a long line's first part", u"123456", "123456", false},
        {"a CR the LF of which comes next", u"12\r", "12\r", false},
        {"Ctrl-Z and Enter", u"\x1a\r\n", "", true},
        {"Ctrl-Z after an entry", u"8\x1a\r\n", "8", true},
        {"what follows Ctrl-Z", u"\x1a 5\r\n", "", true},
        {"letters outside ASCII", u"4,7\u0105\r\n", "4,7\xc4\x85\n", false},
        {"a surrogate pair", u"1\U0001f50a\r\n", "1\xf0\x9f\x94\x8a\n", false},
        {"half of a surrogate pair", u"1\xd83d\r\n", "1\xef\xbf\xbd\n", false},
    };
    for (const auto& c : cases) {
        const ConsoleLine got = console_line(c.line);
        EXPECT_EQ(got.text, c.text) << c.what;
        EXPECT_EQ(got.ends_input, c.ends_input) << c.what;
    }
}

} // namespace
