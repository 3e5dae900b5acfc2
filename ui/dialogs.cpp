#include "ui/dialogs.hpp"

#include "calc/elements.hpp"
#include "console/terminal.hpp"
#include "num/scaled.hpp"

#include <array>
#include <span>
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
    const double shown = num::scaled(value, unit.factor);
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

// What the three dialogs differ in.
using Values = std::array<double, 6>;

// One entry: its prompt, and what it must be above: 0, or an earlier entry.
struct Entry {
    std::string_view prompt;
    std::string_view condition; // shown when the entry is not above its bound
    int above = -1;             // the earlier entry it must exceed; -1 for 0
};

// One line of the result: the element's value as the element function gave it.
struct Element {
    std::string_view label;
    const Unit& unit;
};

struct Dialog {
    std::span<const Entry> entries;
    bool blank_line_after_entries;
    const std::array<std::string_view, 4>& drawing;
    void (*design)(const Values& in, Values& out);
    std::span<const Element> elements;
};

constexpr Entry fg{"fg[Hz] = ", "Musi byc: fg>0"};
constexpr Entry fd{"fd[Hz] = ", "Musi byc: fd>0"};
constexpr Entry robc{"Robc[ohm] = ", "Musi byc: Robc>0"};

constexpr std::array lowpass_entries{fg, robc};
constexpr std::array lowpass_elements{Element{"          L1 = ", millihenry},
                                      Element{"           C = ", microfarad},
                                      Element{"          L2 = ", millihenry}};
const Dialog lowpass{
    lowpass_entries, true, lowpass_drawing,
    [](const Values& in, Values& out) { fdp(in[0], in[1], out[0], out[1], out[2]); },
    lowpass_elements};

constexpr std::array highpass_entries{fd, robc};
constexpr std::array highpass_elements{Element{"          C1 = ", microfarad},
                                       Element{"           L = ", millihenry},
                                       Element{"          C2 = ", microfarad}};
const Dialog highpass{
    highpass_entries, true, highpass_drawing,
    [](const Values& in, Values& out) { fgp(in[0], in[1], out[0], out[1], out[2]); },
    highpass_elements};

// A negative fg fails the comparison with fd, which is above 0. No blank line
// after the entries: the drawing follows the last one directly.
constexpr std::array bandpass_entries{fd, Entry{"fg[Hz] = ", "Musi byc: fg>fd", 0}, robc};
constexpr std::array bandpass_elements{
    Element{"          L1 = ", millihenry}, Element{"          C1 = ", microfarad},
    Element{"          L2 = ", millihenry}, Element{"          C2 = ", microfarad},
    Element{"          L3 = ", millihenry}, Element{"          C3 = ", microfarad}};
const Dialog bandpass{bandpass_entries, false, bandpass_drawing,
                      [](const Values& in, Values& out) {
                          fsp(in[0], in[1], in[2], out[0], out[1], out[2], out[3], out[4], out[5]);
                      },
                      bandpass_elements};

// Clears the screen, then designs one section per cycle until the user enters
// 0 at a prompt or the input ends.
void run(const Dialog& dialog)
{
    Values in{};
    Values out{};
    clrscr();
    for (;;) {
        header();
        for (std::size_t i = 0; i < dialog.entries.size(); ++i) {
            const Entry& entry = dialog.entries[i];
            const double bound = entry.above < 0 ? 0.0 : in[static_cast<std::size_t>(entry.above)];
            if (!ask(entry.prompt, in[i], bound, entry.condition)) {
                return;
            }
        }
        if (dialog.blank_line_after_entries) {
            end_line();
        }
        dialog.design(in, out);
        drawing(dialog.drawing);
        for (std::size_t i = 0; i < dialog.elements.size(); ++i) {
            result(dialog.elements[i].label, out[i], dialog.elements[i].unit);
        }
        footer();
    }
}

} // namespace

void filtr_dp()
{
    run(lowpass);
}

void filtr_gp()
{
    run(highpass);
}

void filtr_sp()
{
    run(bandpass);
}
