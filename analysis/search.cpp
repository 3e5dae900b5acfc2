#include "analysis/search.hpp"

#include <algorithm>
#include <utility>

namespace analysis::detail {

namespace {

// The golden-section search for the largest of at(x) in [a, b], to a width
// of 1e-12: where it is and its value.
template <typename At> std::pair<double, double> golden(const At& at, double a, double b)
{
    const double r = (std::sqrt(5.0) - 1) / 2;
    double x1 = b - r * (b - a);
    double x2 = a + r * (b - a);
    double f1 = at(x1);
    double f2 = at(x2);
    for (int i = 0; i < 100 && b - a > 1e-12; ++i) {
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
    return f1 >= f2 ? std::pair{x1, f1} : std::pair{x2, f2};
}

// The root of at(x) in [x, y], where it changes sign, to a width of 1e-12.
template <typename At> double bisect(const At& at, double x, double y)
{
    const bool rising = at(x) < 0;
    while (y - x > 1e-12) {
        const double m = x + (y - x) / 2;
        if ((at(m) < 0) == rising) {
            x = m;
        } else {
            y = m;
        }
    }
    return x + (y - x) / 2;
}

// The grid of both searches: from log(low) in `steps` equal steps to
// log(high), at least per_decade of them to a decade and at least 2; x(i) is
// the log of its point i.
struct LogGrid {
    double lo;
    double step;
    int steps;
    double x(int i) const { return lo + step * i; }
};

LogGrid log_grid(double low, double high, int per_decade)
{
    const double lo = std::log(low);
    const double hi = std::log(high);
    const int steps =
        std::max(2, static_cast<int>(std::ceil((hi - lo) / std::numbers::ln10 * per_decade)));
    return {lo, (hi - lo) / steps, steps};
}

} // namespace

Peak maximize(Function fn, const void* context, double low, double high, int per_decade)
{
    const LogGrid grid = log_grid(low, high, per_decade);
    const int steps = grid.steps;
    const auto at = [&](double x) { return fn(context, std::exp(x)); };
    int best = 0;
    double best_value = -infinity;
    for (int i = 0; i <= steps; ++i) {
        const double v = at(grid.x(i));
        if (v > best_value) {
            best_value = v;
            best = i;
        }
    }
    if (!(best_value > -infinity)) {
        return {not_a_number, not_a_number};
    }
    const auto [x, v] =
        golden(at, grid.x(std::max(0, best - 1)), grid.x(std::min(steps, best + 1)));
    if (v > best_value) {
        return {v, std::exp(x)};
    }
    return {best_value, std::exp(grid.x(best))};
}

std::vector<double> crossings(Function fn, const void* context, double level, double low,
                              double high, int per_decade)
{
    const LogGrid grid = log_grid(low, high, per_decade);
    const int steps = grid.steps;
    // fn itself for the searches of a peak or a dip, where its difference
    // from the level would round away what tells two points apart.
    const auto raw = [&](double x) { return fn(context, std::exp(x)); };
    const auto at = [&](double x) { return raw(x) - level; };
    std::vector<double> r;
    r.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        r.push_back(raw(grid.x(i)));
        if (std::isnan(r.back())) {
            return {};
        }
    }
    const auto value = [&](int i) { return r[static_cast<std::size_t>(i)]; };
    const auto below = [&](int i) { return value(i) < level; };
    std::vector<double> found;
    for (int i = 1; i <= steps; ++i) {
        if (below(i - 1) != below(i)) {
            found.push_back(std::exp(bisect(at, grid.x(i - 1), grid.x(i))));
            continue;
        }
        // A peak or a dip narrower than the grid crosses twice between the
        // neighbours of a grid point: a band-pass with close cut-offs. Of two
        // equal neighbours, the first is the grid's peak.
        if (i == steps || below(i) != below(i + 1)) {
            continue;
        }
        const double sign = below(i) ? 1 : -1;
        if (!(sign * value(i) > sign * value(i - 1)) || sign * value(i) < sign * value(i + 1)) {
            continue;
        }
        const auto signed_raw = [&](double t) { return sign * raw(t); };
        const auto [top, v] = golden(signed_raw, grid.x(i - 1), grid.x(i + 1));
        if (sign * (sign * v - level) >= 0) {
            found.push_back(std::exp(bisect(at, grid.x(i - 1), top)));
            found.push_back(std::exp(bisect(at, top, grid.x(i + 1))));
        }
    }
    return found;
}

} // namespace analysis::detail
