// Decoding of the byte sequences a terminal sends for keys without a character.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr char esc_byte = '\x1b';

// How many bytes at the start of `bytes`, which begins with Esc, make up one
// key. 0 while the sequence is unfinished and further bytes could complete it.
std::size_t key_length(std::string_view bytes);

// The codes of one key: a lone Esc is 27 alone; every other sequence is the
// prefix 0 followed by the PC scan code of the key (0 for a key not known).
struct KeyCodes {
    int first;
    int second; // -1: the key has a single code
};
KeyCodes key_codes(std::string_view sequence);

// The codes one key press hands to the program, in order: a character as its
// code (its UTF-8 bytes outside ASCII), a key without a character as 0 and its
// scan code. count 0: the event was no key press.
struct KeyPress {
    int codes[4] = {0, 0, 0, 0};
    int count = 0;
};
