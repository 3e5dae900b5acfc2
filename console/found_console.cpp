#include "console/found_console.hpp"

namespace {

platform::Console found;
platform::Mode mode = platform::Mode::found;

} // namespace

void find_console()
{
    found = platform::open();
}

const platform::Console& found_console()
{
    return found;
}

void switch_mode(platform::Mode m)
{
    if (mode != m) {
        platform::set_mode(m);
        mode = m;
    }
}
