// Decoding of the byte sequences a terminal sends for keys without a character.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr char esc_byte = '\x1b';

// How many bytes at the start of `bytes`, which begins with Esc, make up one
// key. 0 while the sequence is unfinished and further bytes could complete it.
std::size_t key_length(std::string_view bytes);

// The codes one key hands to the program, in order: a character as its code
// (its UTF-8 bytes outside ASCII), a key without a character as the prefix 0
// and the PC scan code of the key (0 for a key not known). count 0: the event
// was no key press.
struct Key {
    int codes[4] = {0, 0, 0, 0};
    int count = 0;
};

// The codes of a key, handed out one per call of getch.
struct PendingKey {
    Key key;
    int next = 0;
    void set(const Key& k)
    {
        key = k;
        next = 0;
    }
    // The next code; false when all are out.
    bool take(int& code)
    {
        if (next >= key.count) {
            return false;
        }
        code = key.codes[next++];
        return true;
    }
};

// A key of one code, and a key without a character.
Key single_key(int code);
Key prefixed_key(int scan_code);

// The key a sequence beginning with Esc stands for: a lone Esc is 27 alone;
// every other sequence is a key without a character.
Key key_codes(std::string_view sequence);
