#include "analysis/search.hpp"

#include <algorithm>

namespace analysis::detail {

Peak maximize(Function fn, const void* context, double low, double high, int per_decade)
{
    const double lo = std::log(low);
    const double hi = std::log(high);
    const int steps = std::max(2, static_cast<int>(std::ceil((hi - lo) / std::numbers::ln10 *
                                                             per_decade)));
    const double step = (hi - lo) / steps;
    const auto at = [&](double x) { return fn(context, std::exp(x)); };
    int best = 0;
    double best_value = -infinity;
    for (int i = 0; i <= steps; ++i) {
        const double v = at(lo + step * i);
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
    double f1 = at(x1);
    double f2 = at(x2);
    for (int i = 0; i < 60 && b - a > 1e-12; ++i) {
        if (f1 >= f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - r * (b - a);
            f1 = at(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + r * (b - a);
            f2 = at(x2);
        }
    }
    Peak peak{best_value, std::exp(lo + step * best)};
    if (std::max(f1, f2) > peak.value) {
        peak = {std::max(f1, f2), std::exp(f1 >= f2 ? x1 : x2)};
    }
    return peak;
}

std::vector<double> roots(Function fn, const void* context, double low, double high,
                          int per_decade)
{
    const double lo = std::log(low);
    const double hi = std::log(high);
    const int steps = std::max(1, static_cast<int>(std::ceil((hi - lo) / std::numbers::ln10 *
                                                             per_decade)));
    const double step = (hi - lo) / steps;
    const auto at = [&](double x) { return fn(context, std::exp(x)); };
    std::vector<double> found;
    double a = lo;
    double fa = at(a);
    for (int i = 1; i <= steps; ++i) {
        const double b = lo + step * i;
        const double fb = at(b);
        if (std::isnan(fa) || std::isnan(fb)) {
            return {};
        }
        if ((fa < 0) != (fb < 0)) {
            double x = a;
            double y = b;
            const bool rising = fa < 0;
            while (y - x > 1e-12) {
                const double m = x + (y - x) / 2;
                if ((at(m) < 0) == rising) {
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
