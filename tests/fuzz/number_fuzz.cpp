// libFuzzer target for the number scanner and conversion, checked against
// references that share nothing with them: a regular expression of the grammar
// for where the number ends, and strtold for its value. The same scan fed in
// pieces, and the entry reader that feeds it as the input streams in, are
// checked against the scan of the whole text.

#include "num/decimal.hpp"
#include "num/format.hpp"
#include "streamed_entry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <string_view>

using namespace num;

namespace {

// Where the number that begins `text` ends, by the grammar: an optional sign,
// digits with an optional point (at least one digit), an optional exponent.
// An "e" right after the mantissa without its digits spoils the number.
std::size_t grammar_length(const std::string& text)
{
    static const std::regex number(R"([+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    std::smatch m;
    if (!std::regex_search(text, m, number, std::regex_constants::match_continuous)) {
        return 0;
    }
    const auto length = static_cast<std::size_t>(m.length(0));
    if (!m[3].matched && length < text.size() && (text[length] == 'e' || text[length] == 'E')) {
        return 0;
    }
    return length;
}

// The piece size that a text is cut into: 1 to 7 bytes, from its first byte.
std::size_t piece_size(const std::string& text)
{
    return text.empty() ? 1 : 1 + static_cast<unsigned char>(text[0]) % 7;
}

// The scan fed the text in pieces must end where the scan of the whole text
// ends and find the same fields and the same value, to the bit.
void check_pieces(const std::string& text, const decimal& whole)
{
    const std::size_t piece = piece_size(text);
    decimal_scanner scan;
    std::size_t taken = 0;
    for (std::size_t at = 0; at < text.size() && !scan.ended(); at += piece) {
        taken += scan.feed(std::string_view(text).substr(at, piece));
    }
    const decimal d = scan.finish();
    if (d.length != whole.length) {
        std::abort();
    }
    if (d.length == 0) {
        return;
    }
    if (taken != d.length || d.negative != whole.negative || d.head != whole.head ||
        d.head_exp != whole.head_exp || d.tail != whole.tail || d.top != whole.top) {
        std::abort();
    }
    const extended a = decimal_to_extended(d);
    const extended b = decimal_to_extended(whole);
    if (a.negative != b.negative || a.exp != b.exp || a.sig != b.sig) {
        std::abort();
    }
}

// The text read as an entry in pieces of 1 to 7 bytes, as a pipe may deliver
// it: the reader, which keeps a long number's digits bounded as they come,
// must take the number that the scan of the whole text finds, to the bit,
// and leave the byte after it unread.
void check_entry_reader(const std::string& text)
{
    if (!streamed_as_whole(text, piece_size(text))) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    check_entry_reader(text);
    const decimal d = scan_decimal(text);
    check_pieces(text, d);
    const std::size_t length = d.length;
    if (length != grammar_length(text)) {
        std::abort();
    }
    if (length == 0) {
        return 0;
    }
    const std::string accepted = text.substr(0, length);
    double v = 12345.0;
    const bool stored = decimal_to_double(d, v);

    char* end = nullptr;
    const long double wide = std::strtold(accepted.c_str(), &end);
    if (end != accepted.c_str() + accepted.size()) {
        std::abort(); // the accepted text is one number to strtold as well
    }
    const double narrow = static_cast<double>(wide);
    const bool in_range = !std::isinf(wide) && !std::isinf(narrow);
    if (stored != in_range) {
        std::abort();
    }
    if (stored ? std::memcmp(&v, &narrow, sizeof v) != 0 : v != 12345.0) {
        std::abort();
    }
    char out[number_chars];
    if (stored && format_number(v, out) == out) {
        std::abort();
    }
    return 0;
}
