// The program's sections as the tests know them, written down apart from the
// program's own table: the menu key and line, the element function with the
// name the reference cases give it, the response the section must have, and
// its ladder from the source to the load. A new section is one more row.
//
// Header-only: the tests built for Windows, which have no tests/support
// library, use it too. Whoever includes it links zw_calc.
#pragma once

#include "calc/elements.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class Response { low_pass, high_pass, band_pass };
enum class Part { inductor, capacitor };
enum class Arm { series, shunt };

// One element value, named as its result line names it.
struct Element {
    std::string label;
    Part part;
};

// One branch of a ladder: in series with the line, its elements in series
// with each other, or across the line (shunt), its elements in parallel.
struct Branch {
    Arm arm;
    std::vector<Element> elements;
};

template <typename... E> Branch series(E... elements)
{
    return {Arm::series, {elements...}};
}
template <typename... E> Branch shunt(E... elements)
{
    return {Arm::shunt, {elements...}};
}
inline Element inductor(std::string label)
{
    return {std::move(label), Part::inductor};
}
inline Element capacitor(std::string label)
{
    return {std::move(label), Part::capacitor};
}

struct Section {
    char key;              // the menu key
    std::string menu_line; // the menu's line for it
    std::string function;  // the element function, as tests/calc/reference_cases.inc names it
    Response response;
    int order; // of the Butterworth response: 3 is 18 dB/octave
    // From the source to the load, the elements in the order of the results.
    std::vector<Branch> ladder;
    // The element function's values in the order it writes them, from the
    // cut-off f1, or the lower cut-off f1 and the upper f2, and the load r.
    std::vector<double> (*elements)(double f1, double f2, double r);

    std::size_t cutoffs() const { return response == Response::band_pass ? 2 : 1; }

    // The elements in the order of the results.
    std::vector<Element> parts() const
    {
        std::vector<Element> all;
        for (const Branch& branch : ladder) {
            all.insert(all.end(), branch.elements.begin(), branch.elements.end());
        }
        return all;
    }
};

inline const std::vector<Section> sections = {
    {'d',
     "d - dolnoprzepustowego",
     "fdp",
     Response::low_pass,
     3,
     {series(inductor("L1")), shunt(capacitor("C")), series(inductor("L2"))},
     [](double f, double, double r) {
         std::vector<double> v(3);
         fdp(f, r, v[0], v[1], v[2]);
         return v;
     }},
    {'g',
     "g - gornoprzepustowego",
     "fgp",
     Response::high_pass,
     3,
     {series(capacitor("C1")), shunt(inductor("L")), series(capacitor("C2"))},
     [](double f, double, double r) {
         std::vector<double> v(3);
         fgp(f, r, v[0], v[1], v[2]);
         return v;
     }},
    {'s',
     "s - srodkowoprzepustowego",
     "fsp",
     Response::band_pass,
     3,
     {series(inductor("L1"), capacitor("C1")), shunt(inductor("L2"), capacitor("C2")),
      series(inductor("L3"), capacitor("C3"))},
     [](double f1, double f2, double r) {
         std::vector<double> v(6);
         fsp(f1, f2, r, v[0], v[1], v[2], v[3], v[4], v[5]);
         return v;
     }},
};

// The section whose element function is named `function`.
inline const Section& section_of(std::string_view function)
{
    for (const Section& s : sections) {
        if (s.function == function) {
            return s;
        }
    }
    throw std::invalid_argument("no section with the element function " + std::string(function));
}
