#include "ui/dialogs.hpp"

#include "calc/elements.hpp"
#include "calc/ladder.hpp"
#include "console/terminal.hpp"
#include "num/scaled.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace {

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

// The network as drawn on the screen, from the input "We =>" to the load.
using Drawing = std::array<std::string_view, 4>;

// The entries of one cycle in the order asked, and the element values in the
// order of the result lines.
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

// Everything the program knows of one section: how the menu offers it, what
// its dialog asks, the element function it calls and what it shows.
struct Dialog {
    const Section& section; // its key, entries and elements

    std::string_view menu_line;
    std::span<const Entry> entries;
    bool blank_line_after_entries;
    const Drawing& drawing;
    // The element function, fed the entries in order, writing the elements.
    void (*design)(const Values& in, Values& out);
    std::span<const Element> elements;
};

// Clears the screen, then designs one section per cycle until the user enters
// 0 at a prompt or the input ends. The fixed text of a cycle is made into
// whole pieces first: the header, the drawing with the results' heading, the
// unit of each result line with its line end,, and the separator that ends a
// cycle together with the next cycle's header.
void run(const Dialog& dialog)
{
    constexpr std::string_view title = "Zadane parametry (dla 0 wyjscie):";
    const std::string header = lines_text({title, ""});
    const Drawing& d = dialog.drawing;
    const std::string drawing = lines_text({d[0], d[1], d[2], d[3], "", "Wynik:"});
    const std::string next_cycle = lines_text({"", separator, "", title, ""});
    std::array<std::string, std::tuple_size_v<Values>> unit_ends;
    for (std::size_t i = 0; i < dialog.elements.size(); ++i) {
        unit_ends[i] = lines_text({dialog.elements[i].unit.text});
    }

    Values in{};
    Values out{};
    clrscr();
    write_lines(header);
    for (;;) {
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
        write_lines(drawing);
        for (std::size_t i = 0; i < dialog.elements.size(); ++i) {
            // The display value is formed before its label is written, so an
            // overflow in the scaling stops the program before its line.
            const Element& element = dialog.elements[i];
            const double shown = num::scaled(out[i], element.unit.factor);
            write_text(element.label);
            write_number(shown);
            write_lines(unit_ends[i]);
        }
        report_design(dialog.section.key, std::span<const double>(in).first(dialog.entries.size()),
                      std::span<const double>(out).first(dialog.elements.size()));
        write_lines(next_cycle);
    }
}

constexpr Entry fg{"fg[Hz] = ", "Musi byc: fg>0"};
constexpr Entry fd{"fd[Hz] = ", "Musi byc: fd>0"};
constexpr Entry robc{"Robc[ohm] = ", "Musi byc: Robc>0"};

// The sections, each described once. A new one is a block like these and its
// place in the menu below; its element function goes into calc/elements.hpp,
// its ladder into calc/ladder.hpp.

// Low-pass: series L1, shunt C, series L2.
constexpr Drawing lowpass_drawing = {
    "                                            -L1- -L2-",
    "                                                |    |",
    "                                       We =>    C   Robc",
    "                                                |    |",
};
constexpr std::array lowpass_entries{fg, robc};
constexpr std::array lowpass_elements{Element{"          L1 = ", millihenry},
                                      Element{"           C = ", microfarad},
                                      Element{"          L2 = ", millihenry}};
// filtr_dp, the low-pass dialog: fg and Robc into fdp.
constexpr Dialog filtr_dp{
    *section_of_key('d'),
    "d - dolnoprzepustowego",
    lowpass_entries,
    true,
    lowpass_drawing,
    [](const Values& in, Values& out) { fdp(in[0], in[1], out[0], out[1], out[2]); },
    lowpass_elements};

// High-pass: series C1, shunt L, series C2.
constexpr Drawing highpass_drawing = {
    "                                            -C1- -C2-",
    "                                                |    |",
    "                                       We =>    L   Robc",
    "                                                |    |",
};
constexpr std::array highpass_entries{fd, robc};
constexpr std::array highpass_elements{Element{"          C1 = ", microfarad},
                                       Element{"           L = ", millihenry},
                                       Element{"          C2 = ", microfarad}};
// filtr_gp, the high-pass dialog: fd and Robc into fgp.
constexpr Dialog filtr_gp{
    *section_of_key('g'),
    "g - gornoprzepustowego",
    highpass_entries,
    true,
    highpass_drawing,
    [](const Values& in, Values& out) { fgp(in[0], in[1], out[0], out[1], out[2]); },
    highpass_elements};

// Band-pass: series L1 with C1, shunt L2 parallel to C2, series L3 with C3. A
// negative fg fails the comparison with fd, which is above 0. No blank line
// after the entries: the drawing follows the last one directly.
constexpr Drawing bandpass_drawing = {
    "                                            -L1--C1------L3--C3-",
    "                                                    |  |        |",
    "                                       We =>       L2 C2       Robc",
    "                                                    |  |        |",
};
constexpr std::array bandpass_entries{fd, Entry{"fg[Hz] = ", "Musi byc: fg>fd", 0}, robc};
constexpr std::array bandpass_elements{
    Element{"          L1 = ", millihenry}, Element{"          C1 = ", microfarad},
    Element{"          L2 = ", millihenry}, Element{"          C2 = ", microfarad},
    Element{"          L3 = ", millihenry}, Element{"          C3 = ", microfarad}};
// filtr_sp, the band-pass dialog: fd, fg above fd, and Robc into fsp.
constexpr Dialog filtr_sp{*section_of_key('s'),
                          "s - srodkowoprzepustowego",
                          bandpass_entries,
                          false,
                          bandpass_drawing,
                          [](const Values& in, Values& out) {
                              fsp(in[0], in[1], in[2], out[0], out[1], out[2], out[3], out[4],
                                  out[5]);
                          },
                          bandpass_elements};

// How the menu offers a dialog: its key and line, and a call of run on it.
template <const Dialog& dialog> constexpr MenuEntry offer()
{
    static_assert(dialog.entries.size() <= Values{}.size() &&
                      dialog.elements.size() <= Values{}.size(),
                  "Values holds every entry and every element value of a dialog");
    static_assert(dialog.entries.size() == dialog.section.entries &&
                      dialog.elements.size() == dialog.section.elements,
                  "the dialog asks and shows what its section's ladder holds");
    return {dialog.section.key, dialog.menu_line, [] { run(dialog); }};
}

constexpr std::array menu{offer<filtr_dp>(), offer<filtr_gp>(), offer<filtr_sp>()};

} // namespace

std::span<const MenuEntry> sections()
{
    return menu;
}
