#include "console/console_events.hpp"

#include <string>

namespace {

// Virtual-key codes the mapping knows by name.
constexpr std::uint16_t vk_tab = 0x09;
constexpr std::uint16_t vk_clear = 0x0c;
constexpr std::uint16_t vk_menu = 0x12; // Alt
constexpr std::uint16_t vk_prior = 0x21;
constexpr std::uint16_t vk_next = 0x22;
constexpr std::uint16_t vk_end = 0x23;
constexpr std::uint16_t vk_home = 0x24;
constexpr std::uint16_t vk_left = 0x25;
constexpr std::uint16_t vk_up = 0x26;
constexpr std::uint16_t vk_right = 0x27;
constexpr std::uint16_t vk_down = 0x28;
constexpr std::uint16_t vk_insert = 0x2d;
constexpr std::uint16_t vk_delete = 0x2e;
constexpr std::uint16_t vk_numpad0 = 0x60;
constexpr std::uint16_t vk_numpad9 = 0x69;

// Shift, Ctrl, Alt (also their left and right forms), the Windows keys, the
// lock keys and the input-method switches: they change other keys, and are
// none themselves.
bool is_modifier(std::uint16_t vk)
{
    return (vk >= 0x10 && vk <= 0x12) || vk == 0x14 || (vk >= 0x15 && vk <= 0x1a) ||
           (vk >= 0x1c && vk <= 0x1f) || vk == 0x5b || vk == 0x5c || vk == 0x90 || vk == 0x91 ||
           (vk >= 0xa0 && vk <= 0xa5) || vk == 0xe5;
}

// The keys without a character: virtual key, the key's own scan code (for an
// event that names no virtual key) and the code the program reads.
struct NamedKey {
    std::uint16_t vk;
    std::uint16_t scan;
    int code;
};
constexpr NamedKey named_keys[] = {
    // F1 to F12 are the virtual keys 0x70 to 0x7b.
    {vk_up, 72, 72},     {vk_down, 80, 80},   {vk_left, 75, 75},  {vk_right, 77, 77},
    {vk_home, 71, 71},   {vk_end, 79, 79},    {vk_prior, 73, 73}, {vk_next, 81, 81},
    {vk_insert, 82, 82}, {vk_delete, 83, 83}, {vk_clear, 76, 76}, {0x70, 59, 59},
    {0x71, 60, 60},      {0x72, 61, 61},      {0x73, 62, 62},     {0x74, 63, 63},
    {0x75, 64, 64},      {0x76, 65, 65},      {0x77, 66, 66},     {0x78, 67, 67},
    {0x79, 68, 68},      {0x7a, 87, 133},     {0x7b, 88, 134},
};

// The keypad keys that, with Alt held, type the digits of a character code.
bool is_keypad_digit(const platform::KeyEvent& e)
{
    if ((e.control & console_control::enhanced) != 0) {
        return false; // the grey cursor block, not the keypad
    }
    switch (e.virtual_key) {
    case vk_insert:
    case vk_end:
    case vk_down:
    case vk_next:
    case vk_left:
    case vk_clear:
    case vk_right:
    case vk_home:
    case vk_up:
    case vk_prior: return true;
    default: return e.virtual_key >= vk_numpad0 && e.virtual_key <= vk_numpad9;
    }
}

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

bool is_high_surrogate(char32_t c)
{
    return c >= 0xd800 && c <= 0xdbff;
}

bool is_low_surrogate(char32_t c)
{
    return c >= 0xdc00 && c <= 0xdfff;
}

constexpr char32_t replacement = 0xfffd;

// A character of one key event as its UTF-8 bytes, the codes the same key
// gives in a UTF-8 terminal. The console reports a character beyond the
// Basic Multilingual Plane in two events: the first half is no key, the
// second the replacement character.
Key character_key(char16_t ch)
{
    if (ch < 0x80) {
        return single_key(ch);
    }
    if (is_high_surrogate(ch)) {
        return {};
    }
    std::string bytes;
    append_utf8(bytes, is_low_surrogate(ch) ? replacement : ch);
    Key p;
    for (const char b : bytes) {
        p.codes[p.count++] = static_cast<unsigned char>(b);
    }
    return p;
}

} // namespace

Key console_key(const platform::KeyEvent& e)
{
    if (!e.down) {
        // The character of an Alt+keypad code arrives as Alt is let go.
        if (e.virtual_key == vk_menu && e.character != 0) {
            return character_key(e.character);
        }
        return {};
    }
    if (is_modifier(e.virtual_key)) {
        return {};
    }
    const bool alt = (e.control & (console_control::left_alt | console_control::right_alt)) != 0;
    const bool ctrl = (e.control & (console_control::left_ctrl | console_control::right_ctrl)) != 0;
    if (alt && !ctrl && is_keypad_digit(e)) {
        return {};
    }
    if (e.character != 0) {
        // Ctrl with Alt is how AltGr reports itself: the character it gives is
        // what was typed. Alt alone with a key is Esc and the key to a terminal.
        if (alt && !ctrl) {
            if (e.character >= 0x80) {
                return prefixed_key(0);
            }
            const std::string sequence{esc_byte, static_cast<char>(e.character)};
            return prefixed_key(key_codes(sequence).codes[1]);
        }
        if (e.virtual_key == vk_tab && (e.control & console_control::shift) != 0) {
            return prefixed_key(15);
        }
        return character_key(e.character);
    }
    for (const NamedKey& k : named_keys) {
        if (k.vk == e.virtual_key || (e.virtual_key == 0 && k.scan == e.scan_code)) {
            return prefixed_key(k.code);
        }
    }
    // An event that names neither a known key nor any virtual key is none.
    return e.virtual_key == 0 ? Key{} : prefixed_key(0);
}

ConsoleLine console_line(std::u16string_view line)
{
    ConsoleLine got;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char32_t c = line[i];
        if (c == 0x1a) {
            got.ends_input = true;
            break;
        }
        if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n') {
            continue;
        }
        if (is_high_surrogate(c) && i + 1 < line.size() && is_low_surrogate(line[i + 1])) {
            append_utf8(got.text, 0x10000 + ((c - 0xd800) << 10) + (line[i + 1] - 0xdc00));
            ++i;
        } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
            append_utf8(got.text, replacement);
        } else {
            append_utf8(got.text, c);
        }
    }
    return got;
}
