// The design dialogs, one per section of the menu. Each clears the screen,
// then designs one section per cycle until the user enters 0 at a prompt.
#pragma once

#include <span>
#include <string_view>

// A section as the menu offers it; dialogs.cpp describes each one once (its
// key and ladder are calc/ladder.hpp's Section).
struct MenuEntry {
    char key;                   // the lower-case letter that opens its dialog
    std::string_view menu_line; // its line in the menu
    void (*dialog)();           // runs its dialog until the user leaves it
};

// The sections in the order of the menu.
std::span<const MenuEntry> sections();
