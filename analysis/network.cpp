#include "analysis/analysis.hpp"
#include "analysis/search.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace analysis {

namespace {

// The network is usable: a known section, its values and the load above 0,
// every coil's resistance at least 0.
bool valid(const Network& net)
{
    if (net.section == nullptr || net.values.size() != net.section->elements || !(net.load > 0) ||
        !std::isfinite(net.load)) {
        return false;
    }
    for (const double v : net.values) {
        if (!(v > 0) || !std::isfinite(v)) {
            return false;
        }
    }
    for (const double r : net.coil_ohms) {
        if (!(r >= 0) || !std::isfinite(r)) {
            return false;
        }
    }
    return true;
}

double coil_ohms(const Network& net, int i)
{
    const auto at = static_cast<std::size_t>(i);
    return at < net.coil_ohms.size() ? net.coil_ohms[at] : 0.0;
}

// One branch at the angular frequency w: the impedances of its coil and its
// capacitor, and its own impedance and admittance. An L and C in parallel is
// the sum of their admittances (finite at their resonance), an L and C in
// series the sum of their impedances (0 at theirs).
struct Branch_at {
    complex zl;
    complex zc;
    complex z;
    complex y;
};

Branch_at branch_at(const Network& net, const Branch& b, double w)
{
    Branch_at at{};
    if (b.inductor >= 0) {
        at.zl = complex(coil_ohms(net, b.inductor),
                        w * net.values[static_cast<std::size_t>(b.inductor)]);
    }
    if (b.capacitor >= 0) {
        at.zc = complex(0, -1 / (w * net.values[static_cast<std::size_t>(b.capacitor)]));
    }
    switch (b.holds) {
    case Holds::inductor: at.z = at.zl; break;
    case Holds::capacitor: at.z = at.zc; break;
    case Holds::lc_series: at.z = at.zl + at.zc; break;
    case Holds::lc_parallel: at.y = 1.0 / at.zl + 1.0 / at.zc; break;
    }
    if (b.holds == Holds::lc_parallel) {
        at.z = 1.0 / at.y;
    } else {
        at.y = 1.0 / at.z;
    }
    return at;
}

// The ladder solved from the load back to the source, for 1 V across the
// load: each branch's voltage and current on the way, and at the source the
// voltage and the current it gives. visit(branch, at, v, i) sees each branch
// with the voltage v at its source side (shunt) or the current i through it
// (series), in the load's terms.
template <typename Visit> Point solve_back(const Network& net, double f, Visit visit)
{
    const double w = 2 * std::numbers::pi * f;
    complex v = 1;
    complex i = 1 / net.load;
    const std::span<const Branch> ladder = net.section->ladder;
    for (auto b = ladder.rbegin(); b != ladder.rend(); ++b) {
        const Branch_at at = branch_at(net, *b, w);
        if (b->arm == Arm::series) {
            visit(*b, at, v, i);
            v += i * at.z;
        } else {
            visit(*b, at, v, i);
            i += v * at.y;
        }
    }
    return {1.0 / v, v / i};
}

} // namespace

Point solve(const Network& net, double f)
{
    if (!valid(net) || !(f > 0)) {
        return {complex(not_a_number, not_a_number), complex(not_a_number, not_a_number)};
    }
    return solve_back(net, f, [](const Branch&, const Branch_at&, complex, complex) {});
}

double db(complex h)
{
    return std::log(std::abs(h)) * (20 / std::numbers::ln10);
}

std::vector<double> element_stress(const Network& net, double f, double volts)
{
    if (!valid(net) || !(f > 0)) {
        return {};
    }
    std::vector<complex> got(net.values.size());
    const auto put = [&](int i, complex x) {
        if (i >= 0) {
            got[static_cast<std::size_t>(i)] = x;
        }
    };
    const Point p =
        solve_back(net, f, [&](const Branch& b, const Branch_at& at, complex v, complex i) {
            if (b.arm == Arm::series) {
                // The current i goes through the branch.
                if (b.holds == Holds::lc_parallel) {
                    const complex across = i * at.z;
                    put(b.inductor, across / at.zl);
                    put(b.capacitor, across);
                } else {
                    put(b.inductor, i);
                    put(b.capacitor, i * at.zc);
                }
            } else {
                // The voltage v is across the branch.
                if (b.holds == Holds::lc_series) {
                    const complex through = v * at.y;
                    put(b.inductor, through);
                    put(b.capacitor, through * at.zc);
                } else {
                    put(b.inductor, v / at.zl);
                    put(b.capacitor, v);
                }
            }
        });
    // The load's terms times the load's voltage for the source's volts.
    const double scale = std::abs(p.transfer) * volts;
    std::vector<double> out;
    out.reserve(got.size());
    for (const complex& x : got) {
        out.push_back(std::abs(x) * scale);
    }
    return out;
}

std::vector<Peak> peak_stress(const Network& net, double volts, double low, double high)
{
    if (!valid(net) || !(low > 0) || !(high > low)) {
        return {};
    }
    // One grid for all the elements, then each one's peak refined between the
    // neighbours of its grid point.
    constexpr int per_decade = 200;
    const double lo = std::log(low);
    const double hi = std::log(high);
    const int steps =
        std::max(2, static_cast<int>(std::ceil((hi - lo) / std::numbers::ln10 * per_decade)));
    const double step = (hi - lo) / steps;
    const std::size_t n = net.values.size();
    std::vector<int> best(n, 0);
    std::vector<double> largest(n, -infinity);
    for (int i = 0; i <= steps; ++i) {
        const std::vector<double> s = element_stress(net, std::exp(lo + step * i), volts);
        for (std::size_t e = 0; e < n; ++e) {
            if (s[e] > largest[e]) {
                largest[e] = s[e];
                best[e] = i;
            }
        }
    }
    std::vector<Peak> peaks;
    peaks.reserve(n);
    for (std::size_t e = 0; e < n; ++e) {
        const double a = std::exp(lo + step * std::max(0, best[e] - 1));
        const double b = std::exp(lo + step * std::min(steps, best[e] + 1));
        const Peak refined =
            detail::maximize([&](double f) { return element_stress(net, f, volts)[e]; }, a, b, 1);
        peaks.push_back(
            refined.value > largest[e] ? refined : Peak{largest[e], std::exp(lo + step * best[e])});
    }
    return peaks;
}

std::vector<double> cutoffs(const Network& net, double low, double high)
{
    if (!valid(net) || !(low > 0) || !(high > low)) {
        return {};
    }
    return detail::crossings([&](double f) { return std::norm(solve(net, f).transfer); }, 0.5, low,
                             high);
}

namespace {

bool valid(std::span<const Way> ways)
{
    if (ways.empty()) {
        return false;
    }
    for (const Way& w : ways) {
        if (!valid(w.network) || !std::isfinite(w.level_db)) {
            return false;
        }
    }
    return true;
}

} // namespace

Point solve(std::span<const Way> ways, double f)
{
    if (!valid(ways) || !(f > 0)) {
        return {complex(not_a_number, not_a_number), complex(not_a_number, not_a_number)};
    }
    complex sum = 0;
    complex admittance = 0;
    for (const Way& w : ways) {
        const Point p = solve(w.network, f);
        const double gain = detail::factor_of_db(w.level_db) * (w.inverted ? -1 : 1);
        sum += gain * p.transfer;
        admittance += 1.0 / p.impedance;
    }
    return {sum, 1.0 / admittance};
}

Extremes extremes(std::span<const Way> ways, double low, double high)
{
    if (!valid(ways) || !(low > 0) || !(high > low)) {
        return {{not_a_number, not_a_number},
                {not_a_number, not_a_number},
                {not_a_number, not_a_number},
                {not_a_number, not_a_number}};
    }
    const auto sum_db = [&](double f) { return db(solve(ways, f).transfer); };
    const auto ohms = [&](double f) { return std::abs(solve(ways, f).impedance); };
    Extremes e{};
    e.max_db = detail::maximize(sum_db, low, high);
    e.min_db = detail::maximize([&](double f) { return -sum_db(f); }, low, high);
    e.min_db.value = -e.min_db.value;
    e.max_ohms = detail::maximize(ohms, low, high);
    e.min_ohms = detail::maximize([&](double f) { return -ohms(f); }, low, high);
    e.min_ohms.value = -e.min_ohms.value;
    return e;
}

} // namespace analysis
