#include "console/number.hpp"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

bool is_digit(char ch)
{
    return ch >= '0' && ch <= '9';
}

std::size_t skip_digits(std::string_view text, std::size_t i)
{
    while (i < text.size() && is_digit(text[i])) {
        ++i;
    }
    return i;
}

} // namespace

std::size_t scan_number(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const std::size_t int_end = skip_digits(text, i);
    std::size_t digits = int_end - i;
    i = int_end;
    if (i < text.size() && text[i] == '.') {
        const std::size_t frac_end = skip_digits(text, i + 1);
        digits += frac_end - (i + 1);
        // A point with no digit on either side cannot continue a number.
        if (digits > 0) {
            i = frac_end;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
            ++e;
        }
        const std::size_t exp_end = skip_digits(text, e);
        if (exp_end == e) {
            return 0;
        }
        i = exp_end;
    }
    return i;
}

bool convert_number(std::string_view accepted, double& v)
{
    // The text has already passed scan_number, so strtold only converts: it sees
    // no hexadecimal, "inf" or "nan", and the C locale fixes the decimal point.
    // It rounds the full decimal value once to the extended format; the value is
    // then rounded to double.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string text(accepted);
    // The program never changes its locale, so without a locale object plain
    // strtold already works in the C locale.
    const long double wide = c_locale != locale_t{} ? strtold_l(text.c_str(), nullptr, c_locale)
                                                    : std::strtold(text.c_str(), nullptr);
    if (std::isinf(wide)) {
        return false;
    }
    const double narrow = static_cast<double>(wide);
    if (std::isinf(narrow)) {
        return false;
    }
    v = narrow;
    return true;
}

char* format_number(double v, char* out)
{
    if (v == 0) {
        *out = '0'; // no sign on a negative zero
        return out + 1;
    }
    // The general format with precision 6 is printf's "%.6g", without its
    // locale and its format parsing.
    return std::to_chars(out, out + number_chars, v, std::chars_format::general, 6).ptr;
}

std::string format_number(double v)
{
    char text[number_chars];
    return std::string(text, format_number(v, text));
}
