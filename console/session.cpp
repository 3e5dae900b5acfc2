// The console found at start, the mode it is in, and the wait for input that
// the terminal's three jobs share.
#include "console/session.hpp"

#include "console/terminal.hpp"

namespace {

platform::Console found;
platform::Mode mode = platform::Mode::found;

} // namespace

void console_open()
{
    found = platform::open();
    session::open_entries();
    session::open_output();
}

const platform::Console& session::console()
{
    return found;
}

void session::switch_mode(platform::Mode m)
{
    if (mode != m) {
        platform::set_mode(m);
        mode = m;
    }
}

bool session::wait_input(int timeout_ms, bool* resumed)
{
    flush_output();
    for (;;) {
        switch (platform::wait_input(timeout_ms)) {
        case platform::Wait::ready: return true;
        case platform::Wait::timeout: return false;
        case platform::Wait::output_closed: output_gone(); break;
        case platform::Wait::resumed:
            if (resumed != nullptr) {
                *resumed = true;
                return true;
            }
            break;
        }
    }
}
