// Key events and lines of the Windows console turned into the program's key
// codes and bytes. Pure functions, so that they are built and tested on every
// platform.
#pragma once

#include "console/key_decoder.hpp"
#include "console/platform.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The control-state bits of dwControlKeyState.
namespace console_control {
inline constexpr std::uint32_t right_alt = 0x0001;
inline constexpr std::uint32_t left_alt = 0x0002;
inline constexpr std::uint32_t right_ctrl = 0x0004;
inline constexpr std::uint32_t left_ctrl = 0x0008;
inline constexpr std::uint32_t shift = 0x0010;
inline constexpr std::uint32_t num_lock = 0x0020;
inline constexpr std::uint32_t scroll_lock = 0x0040;
inline constexpr std::uint32_t caps_lock = 0x0080;
inline constexpr std::uint32_t enhanced = 0x0100;
} // namespace console_control

// The codes of the key the event reports, as the terminal decoder gives them
// for the same key: a character alone; Alt with a key and the keys without a
// character as 0 and the PC scan code, modifiers not told apart (0, 0 for a
// key it does not know); never the 0xE0 prefix. Key releases, the modifiers,
// the lock keys and the digits of an Alt+keypad code are no key press (count
// 0); the character an Alt+keypad code composes comes with the release of Alt.
Key console_key(const platform::KeyEvent& event);

// What one read of the console in its line mode gives the input: the text in
// UTF-8 with the console's CR LF line end as LF. A Ctrl-Z ends the input: the
// text before it is read first, and what follows it on the line is dropped.
struct ConsoleLine {
    std::string text;
    bool ends_input = false;
};
ConsoleLine console_line(std::u16string_view line);
