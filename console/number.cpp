#include "console/number.hpp"

#include <locale.h>

#include <cmath>
#include <cstdio>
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
    const std::string text(accepted);
#ifdef _WIN32
    // MinGW-w64 has no POSIX locale objects; the program never changes its
    // locale, so plain strtold works in the C locale.
    const long double wide = std::strtold(text.c_str(), nullptr);
#else
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    // The program never changes its locale, so without a locale object plain
    // strtold already works in the C locale.
    const long double wide = c_locale != locale_t{} ? strtold_l(text.c_str(), nullptr, c_locale)
                                                    : std::strtold(text.c_str(), nullptr);
#endif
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

std::string format_number(double v)
{
    if (v == 0) {
        return "0"; // no sign on a negative zero
    }
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%.6g", v);
    return std::string(text, static_cast<std::size_t>(n));
}
