#include "console/key_decoder.hpp"

#include <array>
#include <utility>

namespace {

// A sequence longer than this is not one a terminal sends for a key.
constexpr std::size_t longest_sequence = 16;

bool in_range(char ch, int low, int high)
{
    const int code = static_cast<unsigned char>(ch);
    return code >= low && code <= high;
}

// Scan codes of Alt with a letter or digit, which terminals send as Esc + key.
int alt_scan_code(char ch)
{
    static constexpr std::string_view letters = "qwertyuiopasdfghjklzxcvbnm";
    static constexpr std::array<int, 26> codes = {16, 17, 18, 19, 20, 21, 22, 23, 24,
                                                  25, 30, 31, 32, 33, 34, 35, 36, 37,
                                                  38, 44, 45, 46, 47, 48, 49, 50};
    if (ch >= 'A' && ch <= 'Z') {
        ch = static_cast<char>(ch - 'A' + 'a');
    }
    const std::size_t at = letters.find(ch);
    if (at != std::string_view::npos) {
        return codes[at];
    }
    if (ch >= '1' && ch <= '9') {
        return 120 + (ch - '1');
    }
    if (ch == '0') {
        return 129;
    }
    return 0;
}

// Scan code for the final byte of Esc [ or Esc O sequences without a number.
int letter_key(char final)
{
    static constexpr std::array<std::pair<char, int>, 12> keys = {{
        {'A', 72}, // up
        {'B', 80}, // down
        {'C', 77}, // right
        {'D', 75}, // left
        {'E', 76}, // keypad centre
        {'H', 71}, // home
        {'F', 79}, // end
        {'P', 59}, // F1
        {'Q', 60}, // F2
        {'R', 61}, // F3
        {'S', 62}, // F4
        {'Z', 15}, // shift-tab
    }};
    for (const auto& [ch, code] : keys) {
        if (ch == final) {
            return code;
        }
    }
    return 0;
}

// Scan code for Esc [ n ~, the editing and function keys.
int tilde_key(int n)
{
    switch (n) {
    case 1:
    case 7: return 71; // home
    case 2: return 82; // insert
    case 3: return 83; // delete
    case 4:
    case 8: return 79; // end
    case 5: return 73; // page up
    case 6: return 81; // page down
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return 59 + (n - 11); // F1 to F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return 64 + (n - 17); // F6 to F10
    case 23: return 133;           // F11
    case 24: return 134;           // F12
    default: return 0;
    }
}

// Esc [ parameters final: the first parameter selects the key; modifiers that
// follow a ';' are not told apart.
int csi_key(std::string_view body)
{
    const char final = body.back();
    int n = 0;
    bool has_number = false;
    for (const char ch : body.substr(0, body.size() - 1)) {
        if (ch < '0' || ch > '9') {
            break;
        }
        has_number = true;
        n = n * 10 + (ch - '0');
        if (n > 1000) {
            return 0;
        }
    }
    if (final == '~') {
        return has_number ? tilde_key(n) : 0;
    }
    return letter_key(final);
}

} // namespace

std::size_t key_length(std::string_view bytes)
{
    if (bytes.size() < 2) {
        return 0;
    }
    const char kind = bytes[1];
    if (kind == esc_byte) {
        return 1; // Esc pressed twice: the first one stands alone
    }
    if (kind == 'O') {
        return bytes.size() < 3 ? 0 : 3;
    }
    if (kind != '[') {
        return 2; // Alt with a key
    }
    // The Linux console's function keys: Esc [ [ letter.
    if (bytes.size() >= 3 && bytes[2] == '[') {
        return bytes.size() < 4 ? 0 : 4;
    }
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        if (in_range(bytes[i], 0x40, 0x7e)) {
            return i + 1; // the final byte
        }
        if (!in_range(bytes[i], 0x20, 0x3f) || i + 1 >= longest_sequence) {
            return i; // not a key sequence after all: it ends before this byte
        }
    }
    return 0;
}

Key single_key(int code)
{
    Key k;
    k.codes[0] = code;
    k.count = 1;
    return k;
}

Key prefixed_key(int scan_code)
{
    Key k;
    k.codes[0] = 0;
    k.codes[1] = scan_code;
    k.count = 2;
    return k;
}

Key key_codes(std::string_view sequence)
{
    if (sequence.size() < 2) {
        return single_key(27);
    }
    const char kind = sequence[1];
    const std::string_view body = sequence.substr(2);
    if (kind == '[' && body.size() == 2 && body[0] == '[') {
        return prefixed_key(in_range(body[1], 'A', 'E') ? 59 + (body[1] - 'A') : 0);
    }
    if (kind == '[' && !body.empty() && in_range(body.back(), 0x40, 0x7e)) {
        return prefixed_key(csi_key(body));
    }
    if (kind == 'O' && body.size() == 1) {
        return prefixed_key(letter_key(body[0]));
    }
    if (sequence.size() == 2 && kind != '[' && kind != 'O') {
        return prefixed_key(alt_scan_code(kind));
    }
    return prefixed_key(0);
}
