// Each section's ladder, described once: its branches from the source to the
// load, each in series with the line or across it (shunt), each holding a
// coil, a capacitor, or a coil and a capacitor in series or in parallel, with
// the index of each element in the element function's results (the order of
// the result lines). Header-only and free of the arithmetic, so that a user of
// the ladders alone (the analysis of the page) links nothing else.
#pragma once

#include <array>
#include <cstddef>
#include <span>

enum class Arm : unsigned char { series, shunt };
enum class Holds : unsigned char { inductor, capacitor, lc_series, lc_parallel };

// One branch. An index is -1 where the branch holds no element of that kind.
struct Branch {
    Arm arm;
    Holds holds;
    int inductor;
    int capacitor;
};

// A section of the program: its menu key, how many entries its dialog asks
// (its cut-offs, then the load), how many element values its element function
// writes, and its ladder.
struct Section {
    char key;
    std::size_t entries;
    std::size_t elements;
    std::span<const Branch> ladder;

    std::size_t cutoffs() const { return entries - 1; }
    // Whether element i is a coil; the others are capacitors.
    constexpr bool is_inductor(std::size_t i) const
    {
        for (const Branch& b : ladder) {
            if (b.inductor >= 0 && static_cast<std::size_t>(b.inductor) == i) {
                return true;
            }
        }
        return false;
    }
};

// Low-pass (fdp): series L1, shunt C, series L2.
inline constexpr std::array<Branch, 3> lowpass_ladder{{
    {Arm::series, Holds::inductor, 0, -1},
    {Arm::shunt, Holds::capacitor, -1, 1},
    {Arm::series, Holds::inductor, 2, -1},
}};

// High-pass (fgp): series C1, shunt L, series C2.
inline constexpr std::array<Branch, 3> highpass_ladder{{
    {Arm::series, Holds::capacitor, -1, 0},
    {Arm::shunt, Holds::inductor, 1, -1},
    {Arm::series, Holds::capacitor, -1, 2},
}};

// Band-pass (fsp): series L1 with C1, shunt L2 parallel to C2, series L3 with C3.
inline constexpr std::array<Branch, 3> bandpass_ladder{{
    {Arm::series, Holds::lc_series, 0, 1},
    {Arm::shunt, Holds::lc_parallel, 2, 3},
    {Arm::series, Holds::lc_series, 4, 5},
}};

// The sections in the order of the menu.
inline constexpr std::array<Section, 3> section_ladders{{
    {'d', 2, 3, lowpass_ladder},
    {'g', 2, 3, highpass_ladder},
    {'s', 3, 6, bandpass_ladder},
}};

// The section of the menu key, or nullptr.
constexpr const Section* section_of_key(char key)
{
    for (const Section& s : section_ladders) {
        if (s.key == key) {
            return &s;
        }
    }
    return nullptr;
}
