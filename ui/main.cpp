// zwrotnica: third-order (18 dB/octave) Butterworth crossover sections for
// loudspeakers, designed from a one-key menu on the text console.

#include "console/terminal.hpp"
#include "num/fault.hpp"
#include "ui/dialogs.hpp"

#include <string>
#include <string_view>

namespace {

constexpr std::string_view credit =
    "zwrotnica " ZW_VERSION " - obliczanie zwrotnic glosnikowych w konsoli tekstowej";

// The menu above the sections' lines; the line of 'k' comes after them.
constexpr std::string_view menu_head[] = {
    "PROJEKTOWANIE FILTROW BUTTERWORTH'A 18DB/OKT DO ZESPOLOW GLOSNIKOWYCH.",
    credit,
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

// Standard output that cannot be written to ends the program with status 1.
[[noreturn]] void write_failure(std::string_view reason)
{
    die(1, "zwrotnica: blad zapisu na standardowe wyjscie: " + std::string(reason) + "\n");
}

} // namespace

int main()
{
    num::set_fault_handler(arithmetic_fault);
    set_write_failure_handler(write_failure);
    console_open();
    for (;;) {
        // Every key typed while the menu is drawn is a menu key.
        begin_keys();
        clrscr();
        for (const std::string_view line : menu_head) {
            write_line(line);
        }
        for (const MenuEntry& section : sections()) {
            write_line(section.menu_line);
        }
        write_line("k - koniec programu");
        // Only the exact lower-case letters act; every other key, and each of
        // the two codes of a key without a character, just redraws the menu.
        const int i = getch();
        if (i == 'k' || i == key_end) {
            return 0;
        }
        for (const MenuEntry& section : sections()) {
            if (i == section.key) {
                section.dialog();
                break;
            }
        }
    }
}
