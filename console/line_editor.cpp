#include "console/line_editor.hpp"

#include <utility>

namespace {

constexpr int backspace = 0x08;
constexpr int del = 0x7f;
constexpr std::string_view rub_out = "\b \b";

bool is_continuation(char ch)
{
    return (static_cast<unsigned char>(ch) & 0xc0) == 0x80;
}

// Takes back the last character, all of its UTF-8 bytes, one column on screen.
void erase_last(std::string& line, std::string& echo)
{
    while (!line.empty() && is_continuation(line.back())) {
        line.pop_back();
    }
    if (!line.empty()) {
        line.pop_back();
        echo.append(rub_out);
    }
}

bool is_blank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// A signal character as the terminal's line mode echoes it: a control
// character as ^ and its letter where it shows them so, else nothing.
void show_signal_char(int byte, const platform::EditChars& chars, std::string& echo)
{
    if (byte >= 0x20 && byte != del) {
        echo.push_back(static_cast<char>(byte));
    } else if (chars.echo_control) {
        echo.push_back('^');
        echo.push_back(static_cast<char>(byte ^ 0x40));
    }
}

} // namespace

Edit edit_line(EditLine& line, int byte, const platform::EditChars& chars,
               std::string_view line_end, std::string& echo)
{
    std::string& text = line.text;
    // The terminal's driver acts on these before any other character.
    for (const auto& [c, step] :
         {std::pair{chars.interrupt, Edit::interrupt}, std::pair{chars.quit, Edit::quit},
          std::pair{chars.suspend, Edit::suspend}}) {
        if (byte == c) {
            show_signal_char(byte, chars, echo);
            return step;
        }
    }
    if (byte == '\r' || byte == '\n') {
        echo.append(line_end);
        return Edit::line;
    }
    if (byte == chars.eof) {
        // On a line already begun the terminal would hand over what it holds
        // without a line end; a number needs one, so the key is ignored there.
        return text.empty() && line.beyond == 0 ? Edit::end : Edit::more;
    }
    if (byte == chars.erase || byte == del || byte == backspace) {
        if (line.beyond > 0) {
            --line.beyond;
            echo.append(rub_out);
        } else {
            erase_last(text, echo);
        }
        return Edit::more;
    }
    if (byte == chars.kill) {
        for (; line.beyond > 0; --line.beyond) {
            echo.append(rub_out);
        }
        while (!text.empty()) {
            erase_last(text, echo);
        }
        return Edit::more;
    }
    if (byte == chars.word_erase) {
        if (line.beyond > 0) {
            for (; line.beyond > 0; --line.beyond) {
                echo.append(rub_out);
            }
            return Edit::more;
        }
        while (!text.empty() && is_blank(text.back())) {
            erase_last(text, echo);
        }
        while (!text.empty() && !is_blank(text.back())) {
            erase_last(text, echo);
        }
        return Edit::more;
    }
    if (byte < 0x20 && byte != '\t') {
        return Edit::more;
    }
    // A tab is one column, so that erasing it takes back what was shown.
    const char ch = static_cast<char>(byte);
    echo.push_back(byte == '\t' ? ' ' : ch);
    if (line.beyond == 0 && text.size() < line_room) {
        text.push_back(ch);
    } else if (line.beyond == 0 || !is_continuation(ch)) {
        if (line.beyond == 0 && is_continuation(ch)) {
            // A character cut at the limit goes beyond it whole.
            while (!text.empty() && is_continuation(text.back())) {
                text.pop_back();
            }
            if (!text.empty()) {
                text.pop_back();
            }
        }
        ++line.beyond;
    }
    return Edit::more;
}
