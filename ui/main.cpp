// zwrotnica: third-order (18 dB/octave) Butterworth crossover sections for
// loudspeakers, designed from a one-key menu on the text console.

#include "console/terminal.hpp"
#include "num/fault.hpp"
#include "ui/dialogs.hpp"

#include <array>
#include <string>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 17> menu = {
    "PROJEKTOWANIE FILTROW BUTTERWORTH'A 18DB/OKT DO ZESPOLOW GLOSNIKOWYCH.",
    "zwrotnica " ZW_VERSION " - obliczanie zwrotnic glosnikowych w konsoli tekstowej",
    "",
    "",
    "Uzyte symbole:",
    "",
    "  fd - dolna czestotliwosc graniczna filtru (-3dB),",
    "  fg - gorna czestotliwosc graniczna filtru (-3dB),",
    "Robc - rezystancja obciazenia filtru.",
    "",
    "",
    "Obliczenia dla filtru:",
    "",
    "d - dolnoprzepustowego",
    "g - gornoprzepustowego",
    "s - srodkowoprzepustowego",
    "k - koniec programu",
};

// An arithmetic fault ends the program at once: what the screen was meant to
// show goes out, the terminal comes back, the two-line report goes to the
// error output, and the status is 3.
[[noreturn]] void arithmetic_fault(num::fault f)
{
    const char* what = "Overflow";
    if (f == num::fault::invalid) {
        what = "Domain";
    } else if (f == num::fault::divide_by_zero) {
        what = "Divide by 0";
    }
    die(3, std::string("Floating point error: ") + what + ".\nAbnormal program termination\n");
}

} // namespace

int main()
{
    num::set_fault_handler(arithmetic_fault);
    console_open();
    for (;;) {
        clrscr();
        for (const std::string_view line : menu) {
            write_line(line);
        }
        // Only the exact lower-case letters act; every other key, and each of
        // the two codes of a key without a character, just redraws the menu.
        const int i = getch();
        switch (i) {
        case 'd': filtr_dp(); break;
        case 'g': filtr_gp(); break;
        case 's': filtr_sp(); break;
        case 'k':
        case key_end: return 0;
        default: break;
        }
    }
}
