// The console found at start and the mode its input is in, for the console's
// own files.
#pragma once

#include "console/platform.hpp"

// Finds the console (platform::open); once, first thing.
void find_console();
const platform::Console& found_console();

// Puts the console's input in `mode`, changed only when it differs.
void switch_mode(platform::Mode mode);
