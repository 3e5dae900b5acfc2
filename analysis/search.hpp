// The searches the analysis shares: over a frequency range on a logarithmic
// grid, refined where the grid found what it looks for.
#pragma once

#include "analysis/analysis.hpp"

#include <cmath>
#include <vector>

namespace analysis::detail {

// The largest of fn over [low, high]: a grid of `per_decade` points a decade,
// then a golden-section search of log f between the neighbours of the grid's
// largest point.
template <typename Fn> Peak maximize(Fn fn, double low, double high, int per_decade = 200)
{
    const double lo = std::log(low);
    const double hi = std::log(high);
    const int steps = std::max(2, static_cast<int>(std::ceil((hi - lo) / std::log(10.0) *
                                                             per_decade)));
    const double step = (hi - lo) / steps;
    int best = 0;
    double best_value = -infinity;
    for (int i = 0; i <= steps; ++i) {
        const double v = fn(std::exp(lo + step * i));
        if (v > best_value) {
            best_value = v;
            best = i;
        }
    }
    if (!(best_value > -infinity)) {
        return {not_a_number, not_a_number};
    }
    double a = lo + step * std::max(0, best - 1);
    double b = lo + step * std::min(steps, best + 1);
    const double r = (std::sqrt(5.0) - 1) / 2;
    double x1 = b - r * (b - a);
    double x2 = a + r * (b - a);
    double f1 = fn(std::exp(x1));
    double f2 = fn(std::exp(x2));
    for (int i = 0; i < 60 && b - a > 1e-12; ++i) {
        if (f1 >= f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - r * (b - a);
            f1 = fn(std::exp(x1));
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + r * (b - a);
            f2 = fn(std::exp(x2));
        }
    }
    Peak peak{best_value, std::exp(lo + step * best)};
    const double x = f1 >= f2 ? x1 : x2;
    const double v = std::max(f1, f2);
    if (v > peak.value) {
        peak = {v, std::exp(x)};
    }
    return peak;
}

// The frequencies in [low, high] where fn changes sign, ascending: a grid of
// `per_decade` points a decade, then bisection of log f to a relative 1e-12.
template <typename Fn>
std::vector<double> roots(Fn fn, double low, double high, int per_decade = 200)
{
    const double lo = std::log(low);
    const double hi = std::log(high);
    const int steps = static_cast<int>(std::ceil((hi - lo) / std::log(10.0) * per_decade));
    const double step = (hi - lo) / steps;
    std::vector<double> found;
    double a = lo;
    double fa = fn(std::exp(a));
    for (int i = 1; i <= steps; ++i) {
        const double b = lo + step * i;
        const double fb = fn(std::exp(b));
        if (std::isnan(fa) || std::isnan(fb)) {
            return {};
        }
        if ((fa < 0) != (fb < 0)) {
            double x = a;
            double y = b;
            const bool rising = fa < 0;
            while (y - x > 1e-12) {
                const double m = x + (y - x) / 2;
                if ((fn(std::exp(m)) < 0) == rising) {
                    x = m;
                } else {
                    y = m;
                }
            }
            found.push_back(std::exp(x + (y - x) / 2));
        }
        a = b;
        fa = fb;
    }
    return found;
}

} // namespace analysis::detail
