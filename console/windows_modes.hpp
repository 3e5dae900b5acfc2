// The Windows console's input modes for key reads and for number entry,
// built from the mode found at start (SetConsoleMode replaces every flag).
// Constants only, so that they are tested on every platform.
#pragma once

#include <cstdint>

// The console input modes, from the mode found at start. For key reads: no
// line input, no echo and no processed input (so Ctrl-C is key 3), and no
// window, mouse or terminal-sequence input, the rest as found. For number
// entry: line input, echo and processed input (line editing, Ctrl-C ends the
// program), the rest as found.
namespace console_mode {
inline constexpr std::uint32_t processed_input = 0x0001;
inline constexpr std::uint32_t line_input = 0x0002;
inline constexpr std::uint32_t echo_input = 0x0004;
inline constexpr std::uint32_t window_input = 0x0008;
inline constexpr std::uint32_t mouse_input = 0x0010;
inline constexpr std::uint32_t virtual_terminal_input = 0x0200;
} // namespace console_mode

constexpr std::uint32_t key_read_mode(std::uint32_t found)
{
    using namespace console_mode;
    return found & ~(processed_input | line_input | echo_input | window_input | mouse_input |
                     virtual_terminal_input);
}

constexpr std::uint32_t line_read_mode(std::uint32_t found)
{
    using namespace console_mode;
    return found | processed_input | line_input | echo_input;
}
