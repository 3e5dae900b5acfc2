#include "ui/dialogs.hpp"

#include "calc/elements.hpp"
#include "console/terminal.hpp"
#include "num/extended.hpp"

#include <array>
#include <string_view>

namespace {

// The networks as drawn on the screen, from the input "We =>" to the load.
constexpr std::array<std::string_view, 4> lowpass_drawing = {
    "                                            -L1- -L2-",
    "                                                |    |",
    "                                       We =>    C   Robc",
    "                                                |    |",
};

constexpr std::array<std::string_view, 4> highpass_drawing = {
    "                                            -C1- -C2-",
    "                                                |    |",
    "                                       We =>    L   Robc",
    "                                                |    |",
};

constexpr std::array<std::string_view, 4> bandpass_drawing = {
    "                                            -L1--C1------L3--C3-",
    "                                                    |  |        |",
    "                                       We =>       L2 C2       Robc",
    "                                                    |  |        |",
};

constexpr std::string_view separator =
    "=========================================================================";

struct Unit {
    double factor;
    std::string_view text;
};
constexpr Unit millihenry{1000.0, " mH"};
constexpr Unit microfarad{1000000.0, " uF"};

// Asks for one value until an entry passes its test. False when the user
// leaves the dialog: an entry of 0, or the end of input.
bool ask(std::string_view prompt, double& v, double bound, std::string_view condition)
{
    for (;;) {
        write_text(prompt);
        double entry = 0.0;
        const Read got = read_number(entry);
        if (got == Read::end) {
            return false;
        }
        // Only a whole number is taken: "1,5" or "4.7uF" is not 1 or 4.7, and
        // text or a number beyond the double range never becomes some value.
        if (got != Read::stored || !at_separator()) {
            drop_line();
            write_line("Musi byc: liczba, np. 4.7");
            continue;
        }
        v = entry;
        if (v == 0) {
            return false;
        }
        if (v > bound) {
            return true;
        }
        write_line(condition);
    }
}

void header()
{
    write_line("Zadane parametry (dla 0 wyjscie):");
    end_line();
}

void drawing(const std::array<std::string_view, 4>& lines)
{
    for (const std::string_view line : lines) {
        write_line(line);
    }
    end_line();
    write_line("Wynik:");
}

// The display value is formed before its label is written, so an overflow in
// the scaling stops the program before the line it belongs to.
void result(std::string_view label, double value, const Unit& unit)
{
    const double shown = scaled(value, unit.factor);
    write_text(label);
    write_number(shown);
    write_line(unit.text);
}

void footer()
{
    end_line();
    write_line(separator);
    end_line();
}

} // namespace

void filtr_dp()
{
    double fg = 0.0;
    double robc = 0.0;
    double l1 = 0.0;
    double c = 0.0;
    double l2 = 0.0;
    clrscr();
    for (;;) {
        header();
        if (!ask("fg[Hz] = ", fg, 0.0, "Musi byc: fg>0") ||
            !ask("Robc[ohm] = ", robc, 0.0, "Musi byc: Robc>0")) {
            return;
        }
        end_line();
        fdp(fg, robc, l1, c, l2);
        drawing(lowpass_drawing);
        result("          L1 = ", l1, millihenry);
        result("           C = ", c, microfarad);
        result("          L2 = ", l2, millihenry);
        footer();
    }
}

void filtr_gp()
{
    double fd = 0.0;
    double robc = 0.0;
    double c1 = 0.0;
    double l = 0.0;
    double c2 = 0.0;
    clrscr();
    for (;;) {
        header();
        if (!ask("fd[Hz] = ", fd, 0.0, "Musi byc: fd>0") ||
            !ask("Robc[ohm] = ", robc, 0.0, "Musi byc: Robc>0")) {
            return;
        }
        end_line();
        fgp(fd, robc, c1, l, c2);
        drawing(highpass_drawing);
        result("          C1 = ", c1, microfarad);
        result("           L = ", l, millihenry);
        result("          C2 = ", c2, microfarad);
        footer();
    }
}

void filtr_sp()
{
    double fd = 0.0;
    double fg = 0.0;
    double robc = 0.0;
    double l1 = 0.0;
    double c1 = 0.0;
    double l2 = 0.0;
    double c2 = 0.0;
    double l3 = 0.0;
    double c3 = 0.0;
    clrscr();
    for (;;) {
        header();
        // A negative fg fails the comparison with fd, which is above 0.
        if (!ask("fd[Hz] = ", fd, 0.0, "Musi byc: fd>0") ||
            !ask("fg[Hz] = ", fg, fd, "Musi byc: fg>fd") ||
            !ask("Robc[ohm] = ", robc, 0.0, "Musi byc: Robc>0")) {
            return;
        }
        // No blank line here: the drawing follows the last entry directly.
        fsp(fd, fg, robc, l1, c1, l2, c2, l3, c3);
        drawing(bandpass_drawing);
        result("          L1 = ", l1, millihenry);
        result("          C1 = ", c1, microfarad);
        result("          L2 = ", l2, millihenry);
        result("          C2 = ", c2, microfarad);
        result("          L3 = ", l3, millihenry);
        result("          C3 = ", c3, microfarad);
        footer();
    }
}
