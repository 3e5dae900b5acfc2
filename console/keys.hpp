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
