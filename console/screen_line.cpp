#include "console/screen_line.hpp"

#include <algorithm>
#include <string>

namespace {

// The screen line is kept as far as a prompt line can matter: its prompts
// and a line typed there, which the line editor keeps up to 4,095 bytes.
// What a longer line shows beyond is not kept, so that however much is typed
// at a prompt, its echo costs no memory.
constexpr std::size_t room = std::size_t{16} * 1024;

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
    if (end != std::string_view::npos) {
        line.clear();
        text.remove_prefix(end + 1);
    }
    line.append(text.substr(0, room - std::min(room, line.size())));
}

void screen_line::clear()
{
    line.clear();
}

std::string_view screen_line::text()
{
    return line;
}
