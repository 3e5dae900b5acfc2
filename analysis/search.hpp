// What the analysis's files share: levels in dB, and the searches over a
// frequency range on a logarithmic grid, refined where the grid found what
// they look for. The searches take any callable, through one compiled search
// each (the page's module stays small).
#pragma once

#include "analysis/analysis.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace analysis::detail {

// The factor of a level in dB, and 10 log10 or 20 log10 of a ratio, through
// exp and log alone.
inline double factor_of_db(double level_db)
{
    return std::exp(level_db * (std::numbers::ln10 / 20));
}
inline double decade_of(double v)
{
    return std::floor(std::log(v) / std::numbers::ln10);
}

// The powers of ten that are exact doubles, 10^0 to 10^22.
inline constexpr std::array<double, 23> powers_of_ten = [] {
    std::array<double, 23> p{};
    double x = 1;
    for (double& v : p) {
        v = x;
        x *= 10;
    }
    return p;
}();

using Function = double (*)(const void* context, double f);

Peak maximize(Function fn, const void* context, double low, double high, int per_decade);
std::vector<double> crossings(Function fn, const void* context, double level, double low,
                              double high, int per_decade);

// The largest of fn over [low, high]: a grid of `per_decade` points a decade,
// then a golden-section search of log f between the neighbours of the grid's
// largest point.
template <typename Fn> Peak maximize(const Fn& fn, double low, double high, int per_decade = 200)
{
    return maximize([](const void* c, double f) { return (*static_cast<const Fn*>(c))(f); }, &fn,
                    low, high, per_decade);
}

// The frequencies in [low, high] where fn crosses the level, ascending: a
// grid of `per_decade` points a decade, a search between the neighbours of
// each grid point that is a peak below the level or a dip above it (two
// crossings closer than the grid), then bisection of log f to a relative
// 1e-12.
template <typename Fn>
std::vector<double> crossings(const Fn& fn, double level, double low, double high,
                              int per_decade = 200)
{
    return crossings([](const void* c, double f) { return (*static_cast<const Fn*>(c))(f); }, &fn,
                     level, low, high, per_decade);
}

} // namespace analysis::detail
