// The program's sections as the tests know them: the program's own Section
// (calc/ladder.hpp: the menu key and the ladder), and beside it what the tests
// expect of it, written down apart from the program's table: the menu line, the
// element function with the name the reference cases give it, the response the
// section must have, and the labels of its result lines. A new section is one
// more row.
//
// Header-only: the tests built for Windows, which have no tests/support
// library, use it too. Whoever includes it links zw_calc.
#pragma once

#include "calc/elements.hpp"
#include "calc/ladder.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class Response { low_pass, high_pass, band_pass };

struct SectionCase {
    const Section& section; // the program's: its key, entries and ladder
    std::string menu_line;  // the menu's line for it
    std::string function;   // the element function, as tests/calc/reference_cases.inc names it
    Response response;
    int order; // of the Butterworth response: 3 is 18 dB/octave
    // The labels of the result lines, in order.
    std::vector<std::string> labels;
    // The element function's values in the order it writes them, from the
    // cut-off f1, or the lower cut-off f1 and the upper f2, and the load r.
    std::vector<double> (*elements)(double f1, double f2, double r);

    char key() const { return section.key; }
    std::size_t cutoffs() const { return section.cutoffs(); }
    bool is_inductor(std::size_t i) const { return section.is_inductor(i); }
};

inline const std::vector<SectionCase> sections = {
    {*section_of_key('d'),
     "d - dolnoprzepustowego",
     "fdp",
     Response::low_pass,
     3,
     {"L1", "C", "L2"},
     [](double f, double, double r) {
         std::vector<double> v(3);
         fdp(f, r, v[0], v[1], v[2]);
         return v;
     }},
    {*section_of_key('g'),
     "g - gornoprzepustowego",
     "fgp",
     Response::high_pass,
     3,
     {"C1", "L", "C2"},
     [](double f, double, double r) {
         std::vector<double> v(3);
         fgp(f, r, v[0], v[1], v[2]);
         return v;
     }},
    {*section_of_key('s'),
     "s - srodkowoprzepustowego",
     "fsp",
     Response::band_pass,
     3,
     {"L1", "C1", "L2", "C2", "L3", "C3"},
     [](double f1, double f2, double r) {
         std::vector<double> v(6);
         fsp(f1, f2, r, v[0], v[1], v[2], v[3], v[4], v[5]);
         return v;
     }},
};

// The section whose element function is named `function`.
inline const SectionCase& section_of(std::string_view function)
{
    for (const SectionCase& s : sections) {
        if (s.function == function) {
            return s;
        }
    }
    throw std::invalid_argument("no section with the element function " + std::string(function));
}
