#include "analysis/analysis.hpp"
#include "analysis/search.hpp"

#include <array>
#include <cmath>
#include <span>

namespace analysis {

namespace {

// The series' values in a decade, as two significant digits.
constexpr std::array<int, 6> e6{10, 15, 22, 33, 47, 68};
constexpr std::array<int, 12> e12{10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
constexpr std::array<int, 24> e24{10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                  33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

std::span<const int> digits(Series series)
{
    switch (series) {
    case Series::e6: return e6;
    case Series::e12: return e12;
    case Series::e24: return e24;
    }
    return {};
}

// digits times 10^(exponent - 1), the nearest double to that decimal value:
// the digits and the power of ten are exact, and one multiplication or
// division of exact values rounds once. The exponent is within 21 of 0
// (usable() keeps the values there).
double value(int two_digits, int exponent)
{
    const int e = exponent - 1;
    const double d = two_digits;
    return e >= 0 ? d * detail::powers_of_ten[static_cast<std::size_t>(e)]
                  : d / detail::powers_of_ten[static_cast<std::size_t>(-e)];
}

// How far a is from b by ratio.
double distance(double a, double b)
{
    return std::fabs(std::log(a / b));
}

// Values from 1e-15 (a femtofarad) to 1e15 ohms or henries, whose decades and
// neighbours value() writes exactly.
bool usable(double v)
{
    return v > 1e-15 && v < 1e15;
}

} // namespace

double nearest(double v, Series series)
{
    const std::span<const int> values = digits(series);
    if (!usable(v) || values.empty()) {
        return not_a_number;
    }
    // The nearest by ratio is the nearest on the logarithmic scale: the
    // boundary between two neighbours is their geometric mean. The decade of
    // v and its neighbours hold every candidate, wherever the logarithm rounds.
    const int decade = static_cast<int>(detail::decade_of(v));
    double best = not_a_number;
    for (int e = decade - 1; e <= decade + 1; ++e) {
        for (const int d : values) {
            const double c = value(d, e);
            if (std::isnan(best) || distance(c, v) < distance(best, v)) {
                best = c;
            }
        }
    }
    return best;
}

Pair best_pair(double v, Series series)
{
    const std::span<const int> values = digits(series);
    if (!usable(v) || values.empty()) {
        return {not_a_number, not_a_number};
    }
    // The smaller of the two is at most half of v and at least a hundredth of
    // it (a smaller one changes v by less than the parts' tolerance); for each
    // one, the larger is one of the values of the rest's decade or the next.
    const int decade = static_cast<int>(detail::decade_of(v));
    Pair best{not_a_number, not_a_number};
    double best_distance = infinity;
    for (int e = decade - 2; e <= decade; ++e) {
        for (const int d : values) {
            const double a = value(d, e);
            if (a > v / 2 || a < v / 100) {
                continue;
            }
            const double rest = v - a;
            const int rest_decade = static_cast<int>(detail::decade_of(rest));
            for (int re = rest_decade; re <= rest_decade + 1; ++re) {
                for (const int rd : values) {
                    const double b = value(rd, re);
                    if (b < a) {
                        continue;
                    }
                    const double dist = distance(a + b, v);
                    if (dist < best_distance) {
                        best_distance = dist;
                        best = {a, b};
                    }
                }
            }
        }
    }
    return best;
}

std::vector<Part> choose_parts(const Network& exact, Series series, bool capacitor_pairs)
{
    if (exact.section == nullptr || exact.values.size() != exact.section->elements) {
        return {};
    }
    std::vector<Part> parts;
    for (std::size_t i = 0; i < exact.values.size(); ++i) {
        const double x = exact.values[i];
        Part p{x, nearest(x, series), {0, 0}, 0, 0};
        p.chosen = p.single;
        if (!exact.section->is_inductor(i)) {
            p.pair = best_pair(x, series);
            if (capacitor_pairs) {
                p.chosen = p.pair.first + p.pair.second;
            }
        }
        p.deviation_percent = (p.chosen / x - 1) * 100;
        parts.push_back(p);
    }
    return parts;
}

Network with_values(const Network& exact, std::span<const Part> parts)
{
    Network chosen = exact;
    for (std::size_t i = 0; i < parts.size() && i < chosen.values.size(); ++i) {
        chosen.values[i] = parts[i].chosen;
    }
    return chosen;
}

Peak largest_deviation(const Network& exact, const Network& chosen, double low, double high)
{
    if (!(low > 0) || !(high > low)) {
        return {not_a_number, not_a_number};
    }
    const auto deviation = [&](double f) {
        return db(solve(chosen, f).transfer) - db(solve(exact, f).transfer);
    };
    const Peak p = detail::maximize([&](double f) { return std::fabs(deviation(f)); }, low, high);
    if (std::isnan(p.value)) {
        return p;
    }
    return {deviation(p.at), p.at};
}

std::vector<Spread> cutoff_spread(const Network& net, double tolerance)
{
    const std::vector<double> nominal = cutoffs(net);
    if (nominal.empty() || !(tolerance >= 0) || !(tolerance < 1)) {
        return {};
    }
    std::vector<Spread> spread;
    spread.reserve(nominal.size());
    for (const double f : nominal) {
        spread.push_back({f, f});
    }
    // Every corner: each element at its value times 1 - tolerance or
    // 1 + tolerance. A corner whose -3 dB points are not as many as the
    // nominal's (a bump crossing the line) is left out.
    // Each corner's -3 dB points are sought near the nominal ones: every
    // element scaled by one factor moves them by its inverse, and one element
    // against the others by less than its square.
    const double ratio = (1 + tolerance) / (1 - tolerance);
    const double reach = 1.2 * ratio * ratio;
    const double low = nominal.front() / reach;
    const double high = nominal.back() * reach;
    const std::size_t n = net.values.size();
    for (unsigned corner = 0; corner < (1U << n); ++corner) {
        Network c = net;
        for (std::size_t i = 0; i < n; ++i) {
            c.values[i] *= (corner >> i & 1U) != 0 ? 1 + tolerance : 1 - tolerance;
        }
        const std::vector<double> got = cutoffs(c, low, high);
        if (got.size() != nominal.size()) {
            continue;
        }
        for (std::size_t k = 0; k < got.size(); ++k) {
            spread[k].low = std::min(spread[k].low, got[k]);
            spread[k].high = std::max(spread[k].high, got[k]);
        }
    }
    return spread;
}

Compensation compensation(double re, double le)
{
    if (!(re > 0) || !(le > 0)) {
        return {not_a_number, not_a_number};
    }
    return {re, le / (re * re)};
}

LPad lpad(double robc, double attenuation_db, double volts)
{
    if (!(robc > 0) || !(attenuation_db > 0) || !std::isfinite(attenuation_db) || !(volts >= 0)) {
        return {not_a_number, not_a_number, not_a_number, not_a_number};
    }
    const double a = detail::factor_of_db(-attenuation_db);
    // Into a driver of robc the pad's input is robc too, so the current is
    // volts / robc and the driver's voltage a volts.
    const double current = volts / robc;
    const double driver = a * volts;
    const double shunt = robc * a / (1 - a);
    return {robc * (1 - a), shunt, current * current * robc * (1 - a), driver * driver / shunt};
}

} // namespace analysis
