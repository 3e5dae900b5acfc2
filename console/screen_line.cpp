#include "console/screen_line.hpp"

#include <string>

namespace {

bool keeping = false;
std::string line;

} // namespace

void screen_line::keep()
{
    keeping = true;
}

bool screen_line::kept()
{
    return keeping;
}

void screen_line::add(std::string_view text)
{
    if (!keeping) {
        return;
    }
    const std::size_t end = text.rfind('\n');
    if (end == std::string_view::npos) {
        line.append(text);
    } else {
        line.assign(text.substr(end + 1));
    }
}

void screen_line::clear()
{
    line.clear();
}

std::string_view screen_line::text()
{
    return line;
}
