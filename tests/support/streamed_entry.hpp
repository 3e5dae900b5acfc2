// The entry reader against the scan of the whole text, for the number fuzzer
// and the unit tests: read in pieces, as a pipe may deliver an entry, it must
// take what the scan of the whole text takes.
#pragma once

#include "console/input.hpp"
#include "num/decimal.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

// Reads `text` as one entry handed over `piece` bytes a read: true when the
// reader refuses what the scan of the whole text refuses, or stores the
// number the scan finds, to the bit, and leaves the byte after it unread.
inline bool streamed_as_whole(const std::string& text, std::size_t piece)
{
    std::size_t at = 0;
    Input in;
    in.source = [&](std::string& into) {
        if (at >= text.size()) {
            return Fill::gone;
        }
        const std::size_t n = std::min(piece, text.size() - at);
        into.append(text, at, n);
        at += n;
        return Fill::data;
    };
    double streamed = 12345.0;
    const Read got = read_number(in, streamed);

    const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string::npos) {
        return got == Read::end;
    }
    const num::decimal whole = num::scan_decimal(std::string_view(text).substr(start));
    double v = 12345.0;
    const bool stored = whole.length > 0 && num::decimal_to_double(whole, v);
    if ((got == Read::stored) != stored) {
        return false;
    }
    if (!stored) {
        return true;
    }
    const std::size_t next = start + whole.length;
    const int after = next < text.size() ? static_cast<unsigned char>(text[next]) : -1;
    return std::bit_cast<std::uint64_t>(v) == std::bit_cast<std::uint64_t>(streamed) &&
           peek_byte(in) == after;
}
