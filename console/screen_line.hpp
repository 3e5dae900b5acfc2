// The text on the screen line since its last line end: what a prompt that
// the program edits shows again after the program was stopped and continued.
// One small record: the edited terminal's input asks for it to be kept and
// reads it, the output writes into it what it writes.
#pragma once

#include <string_view>

namespace screen_line {

// From now on the screen line is kept; before, nothing is.
void keep();
bool kept();
// Text written to the screen.
void add(std::string_view text);
// The screen was cleared.
void clear();
std::string_view text();

} // namespace screen_line
