#include "console/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Typed {
    std::string line; // the text when the keys stopped or the line ended
    std::string echo; // what the terminal showed
    Edit last = Edit::more;
    std::size_t beyond = 0; // characters typed past what is kept
};

Typed type(const std::string& keys, const platform::EditChars& chars = {})
{
    Typed t;
    EditLine line;
    for (const char ch : keys) {
        t.last = edit_line(line, static_cast<unsigned char>(ch), chars, "\n", t.echo);
        if (t.last != Edit::more) {
            break;
        }
    }
    t.line = line.text;
    t.beyond = line.beyond;
    return t;
}

// The editing keys of a terminal's line mode, with its own echo of them.
TEST(LineEditor, EditsAsTheTerminalsLineMode)
{
    const struct {
        const char* what;
        std::string keys;
        std::string line;
        std::string echo;
        Edit last;
    } cases[] = {
        {"text and Enter (LF)", "1000\n", "1000", "1000\n", Edit::line},
        {"Enter as CR, as in key mode", "8\r", "8", "8\n", Edit::line},
        {"DEL takes back a character", "10009\x7f\n", "1000", "10009\b \b\n", Edit::line},
        {"Backspace too", "12\b3\n", "13", "12\b \b3\n", Edit::line},
        {"erase on an empty line shows nothing",
         "\x7f\x7f"
         "5\n",
         "5", "5\n", Edit::line},
        {"kill takes the whole line",
         "12 34\x15"
         "7\n",
         "7", "12 34\b \b\b \b\b \b\b \b\b \b7\n", Edit::line},
        {"word erase takes the last word and the blanks after it", "12 34  \x17\n", "12 ",
         "12 34  \b \b\b \b\b \b\b \b\n", Edit::line},
        {"a tab separates words too", "12\t34\x17\n", "12\t", "12 34\b \b\b \b\n", Edit::line},
        {"a character outside ASCII is erased whole", "4\xc4\x85\x7f\n", "4", "4\xc4\x85\b \b\n",
         Edit::line},
        {"other control characters are ignored",
         "1\x01\x02\x1b"
         "2\n",
         "12", "12\n", Edit::line},
        {"a tab is one column", "1\t2\x7f\x7f\n", "1", "1 2\b \b\b \b\n", Edit::line},
        {"EOF on an empty line ends the input", "\x04", "", "", Edit::end},
        {"EOF on a line begun is ignored",
         "12\x04"
         "3\n",
         "123", "123\n", Edit::line},
        {"the line stays open without Enter", "12", "12", "12", Edit::more},
    };
    for (const auto& c : cases) {
        const Typed t = type(c.keys);
        EXPECT_EQ(t.line, c.line) << c.what;
        EXPECT_EQ(t.echo, c.echo) << c.what;
        EXPECT_EQ(t.last, c.last) << c.what;
    }
}

// The characters come from the terminal's settings: another erase and kill
// character work, and the defaults are then text like any other.
TEST(LineEditor, TakesTheTerminalsOwnCharacters)
{
    platform::EditChars chars;
    chars.erase = '#';
    chars.kill = '@';
    chars.word_erase = -1;
    chars.eof = -1;
    const Typed t = type("12#3@45\x17\x04"
                         "6\n",
                         chars);
    EXPECT_EQ(t.line, "456");
    EXPECT_EQ(t.echo, "12\b \b3\b \b\b \b456\n");
    // DEL and Backspace still erase, whatever the erase character is.
    EXPECT_EQ(type("9\x7f"
                   "8\b7\n",
                   chars)
                  .line,
              "7");
}

// The signal characters stop the line where it is, shown as the terminal
// shows them: ^C, ^\ and ^Z where it shows control characters so (echoctl),
// nothing where it does not; a character of stty's choice as it is.
TEST(LineEditor, SignalCharactersAreShownAndHandedOn)
{
    platform::EditChars plain;
    plain.echo_control = false;
    platform::EditChars own;
    own.interrupt = 'q';
    own.quit = 0x7f;
    own.suspend = -1;
    const struct {
        const char* what;
        std::string keys;
        platform::EditChars chars;
        std::string line;
        std::string echo;
        Edit last;
    } cases[] = {
        {"Ctrl-C",
         "12\x03"
         "3\n",
         {},
         "12",
         "12^C",
         Edit::interrupt},
        {"Ctrl-\\", "12\x1c", {}, "12", "12^\\", Edit::quit},
        {"Ctrl-Z on an empty line", "\x1a", {}, "", "^Z", Edit::suspend},
        {"Ctrl-C without echoctl", "12\x03", plain, "12", "12", Edit::interrupt},
        {"an interrupt character that is a letter", "1q", own, "1", "1q", Edit::interrupt},
        {"DEL as the quit character, before erasing", "12\x7f", own, "12", "12^?", Edit::quit},
        {"no suspend character: Ctrl-Z is ignored",
         "1\x1a"
         "2\n",
         own, "12", "12\n", Edit::line},
    };
    for (const auto& c : cases) {
        const Typed t = type(c.keys, c.chars);
        EXPECT_EQ(t.line, c.line) << c.what;
        EXPECT_EQ(t.echo, c.echo) << c.what;
        EXPECT_EQ(t.last, c.last) << c.what;
    }
}

} // namespace

// A line is kept up to line_room bytes; what is typed beyond is shown and
// counted, not kept, and editing keys take it back first.
TEST(LineEditor, KeepsALineUpToItsRoom)
{
    const std::string full(line_room, '7');
    const std::string rub = "\b \b";
    const struct {
        const char* what;
        std::string keys;
        std::string line;
        std::size_t beyond;
        std::string echo_end; // the end of what the terminal showed
    } cases[] = {
        {"a line that fills the room", full + "\n", full, 0, "7\n"},
        {"one more character goes beyond", full + "8\n", full, 1, "78\n"},
        {"characters beyond count, bytes do not", full + "\xc4\x85\xc4\x85", full, 2,
         "\xc4\x85\xc4\x85"},
        {"erased back into the room, the line is whole", full + "89\x7f\x7f\n", full, 0,
         "89" + rub + rub + "\n"},
        {"a character cut at the room goes beyond whole", full.substr(1) + "\xc4\x85",
         full.substr(1), 1, "7\xc4\x85"},
        {"word erase takes back what went beyond", full + "8 9\x17", full, 0, rub + rub + rub},
        {"kill takes back all of it", full + "89\x15", "", 0, rub},
        {"EOF on a line beyond is ignored", full + "8\x04", full, 1, "78"},
    };
    for (const auto& c : cases) {
        const Typed t = type(c.keys);
        EXPECT_EQ(t.line, c.line) << c.what;
        EXPECT_EQ(t.beyond, c.beyond) << c.what;
        ASSERT_GE(t.echo.size(), c.echo_end.size()) << c.what;
        EXPECT_EQ(t.echo.substr(t.echo.size() - c.echo_end.size()), c.echo_end) << c.what;
    }
    // Kill shows one rub-out for every character shown.
    EXPECT_EQ(type(full + "89\x15").echo.size(), (line_room + 2) * (1 + rub.size()));
}
