// libFuzzer target for the key decoder: whatever bytes follow an Esc, the key
// ends within what was read, an open sequence never grows without end, and no
// sequence decodes to a menu letter.

#include "console/key_decoder.hpp"
#include "sections.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes =
        std::string(1, esc_byte) + std::string(reinterpret_cast<const char*>(data), size);
    const std::size_t length = key_length(bytes);
    if (length > bytes.size() || (length == 0 && bytes.size() > 16)) {
        std::abort();
    }
    // Unfinished: the reader stops waiting and takes what came as the key.
    const std::string_view key =
        std::string_view(bytes).substr(0, length == 0 ? bytes.size() : length);
    // A complete key measures the same alone; only a sequence broken off by
    // the byte after it may look unfinished on its own.
    const std::size_t again = key_length(key);
    if (length >= 2 && again != length && !(again == 0 && length < bytes.size())) {
        std::abort();
    }
    const Key codes = key_codes(key);
    if (key.size() == 1) {
        if (codes.count != 1 || codes.codes[0] != 27) {
            std::abort();
        }
        return 0;
    }
    if (codes.count != 2 || codes.codes[0] != 0 || codes.codes[1] < 0 || codes.codes[1] > 255) {
        std::abort();
    }
    if (codes.codes[1] == 'k') {
        std::abort();
    }
    for (const SectionCase& s : sections) {
        if (codes.codes[1] == s.key()) {
            std::abort();
        }
    }
    return 0;
}
