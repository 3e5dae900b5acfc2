// The analysis as plain C functions, for a caller that has no C++: the page's
// module (analysis.js, analysis.wasm) is made of them, and web/analysis_api.js
// is their one caller there and documents the API the page uses. Built on
// every platform, so that it compiles and is checked everywhere. Every number
// goes through the module's memory as a double; a way is the record
//
//   key, load, inverted (0 or 1), level in dB, n, n values, n coil resistances
//
// and several ways are their records one after another. A function returns a
// count, 1 or 0 for success, or -1 for a value outside its domain.
#include "analysis/analysis.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

using analysis::Network;
using analysis::Way;

// The ways of `count` records from p, or none where one is malformed.
std::vector<Way> read_ways(const double* p, int count)
{
    std::vector<Way> ways;
    for (int w = 0; w < count; ++w) {
        const double key = p[0];
        const Section* s = key >= 0 && key < 128 ? section_of_key(static_cast<char>(key)) : nullptr;
        const double n = p[4];
        if (s == nullptr || n != static_cast<double>(s->elements)) {
            return {};
        }
        const auto elements = static_cast<std::ptrdiff_t>(s->elements);
        Way way;
        way.network.section = s;
        way.network.load = p[1];
        way.inverted = p[2] != 0;
        way.level_db = p[3];
        way.network.values.assign(p + 5, p + 5 + elements);
        way.network.coil_ohms.assign(p + 5 + elements, p + 5 + 2 * elements);
        // A network the analysis can solve, or none: every function of the
        // API refuses what is outside the domain rather than answer NaN.
        if (!std::isfinite(analysis::solve(way.network, 1000).transfer.real()) ||
            !std::isfinite(way.level_db)) {
            return {};
        }
        ways.push_back(way);
        p += 5 + 2 * elements;
    }
    return ways;
}

bool read_one(const double* p, Network& net)
{
    std::vector<Way> ways = read_ways(p, 1);
    if (ways.empty()) {
        return false;
    }
    net = ways[0].network;
    return true;
}

analysis::Series series_of(int series)
{
    return series == 6 ? analysis::Series::e6
                       : (series == 24 ? analysis::Series::e24 : analysis::Series::e12);
}

bool known_series(int series)
{
    return series == 6 || series == 12 || series == 24;
}

} // namespace

extern "C" {

// The section of the key: entries, elements, branches, then per branch (up
// to max) arm, holds, inductor index, capacitor index. 0 for no section.
int zwa_section(int key, double* out, int max)
{
    const Section* s = key > 0 && key < 128 ? section_of_key(static_cast<char>(key)) : nullptr;
    if (s == nullptr) {
        return 0;
    }
    out[0] = static_cast<double>(s->entries);
    out[1] = static_cast<double>(s->elements);
    out[2] = static_cast<double>(s->ladder.size());
    for (std::size_t b = 0; b < s->ladder.size() && b < static_cast<std::size_t>(max); ++b) {
        double* o = out + 3 + 4 * b;
        o[0] = static_cast<double>(s->ladder[b].arm);
        o[1] = static_cast<double>(s->ladder[b].holds);
        o[2] = s->ladder[b].inductor;
        o[3] = s->ladder[b].capacitor;
    }
    return 1;
}

// Per frequency: the sum's transfer and the load, real and imaginary.
int zwa_solve(const double* ways, int count, const double* f, int n, double* out)
{
    const std::vector<Way> w = read_ways(ways, count);
    if (w.empty()) {
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        const analysis::Point p = analysis::solve(w, f[i]);
        double* o = out + 4 * static_cast<std::ptrdiff_t>(i);
        o[0] = p.transfer.real();
        o[1] = p.transfer.imag();
        o[2] = p.impedance.real();
        o[3] = p.impedance.imag();
    }
    return n;
}

int zwa_cutoffs(const double* way, double* out, int max)
{
    Network net;
    if (!read_one(way, net)) {
        return -1;
    }
    const std::vector<double> f = analysis::cutoffs(net);
    int k = 0;
    for (; k < max && static_cast<std::size_t>(k) < f.size(); ++k) {
        out[k] = f[static_cast<std::size_t>(k)];
    }
    return k;
}

// Per element its peak and where, for `volts` RMS.
int zwa_stress(const double* way, double volts, double low, double high, double* out)
{
    Network net;
    if (!read_one(way, net) || !(volts >= 0)) {
        return -1;
    }
    const std::vector<analysis::Peak> peaks =
        analysis::peak_stress(net, volts * std::numbers::sqrt2, low, high);
    if (peaks.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        out[2 * i] = peaks[i].value;
        out[2 * i + 1] = peaks[i].at;
    }
    return static_cast<int>(peaks.size());
}

double zwa_nearest(double v, int series)
{
    return known_series(series) ? analysis::nearest(v, series_of(series)) : analysis::not_a_number;
}

int zwa_pair(double v, int series, double* out)
{
    if (!known_series(series)) {
        return -1;
    }
    const analysis::Pair p = analysis::best_pair(v, series_of(series));
    out[0] = p.first;
    out[1] = p.second;
    return std::isnan(p.first) ? -1 : 1;
}

// Per element: exact, single, the pair's two, chosen, deviation in percent.
int zwa_choose(const double* way, int series, int pairs, double* out)
{
    Network net;
    if (!read_one(way, net) || !known_series(series)) {
        return -1;
    }
    const std::vector<analysis::Part> parts =
        analysis::choose_parts(net, series_of(series), pairs != 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        double* o = out + 6 * i;
        o[0] = parts[i].exact;
        o[1] = parts[i].single;
        o[2] = parts[i].pair.first;
        o[3] = parts[i].pair.second;
        o[4] = parts[i].chosen;
        o[5] = parts[i].deviation_percent;
    }
    return static_cast<int>(parts.size());
}

int zwa_deviation(const double* exact, const double* chosen, double low, double high, double* out)
{
    Network e;
    Network c;
    if (!read_one(exact, e) || !read_one(chosen, c)) {
        return -1;
    }
    const analysis::Peak p = analysis::largest_deviation(e, c, low, high);
    out[0] = p.value;
    out[1] = p.at;
    return std::isnan(p.value) ? -1 : 1;
}

int zwa_spread(const double* way, double tolerance, double* out, int max)
{
    Network net;
    if (!read_one(way, net) || !(tolerance >= 0 && tolerance < 1)) {
        return -1;
    }
    const std::vector<analysis::Spread> s = analysis::cutoff_spread(net, tolerance);
    int k = 0;
    for (; k < max && static_cast<std::size_t>(k) < s.size(); ++k) {
        out[2 * static_cast<std::ptrdiff_t>(k)] = s[static_cast<std::size_t>(k)].low;
        out[2 * static_cast<std::ptrdiff_t>(k) + 1] = s[static_cast<std::size_t>(k)].high;
    }
    return k;
}

// min dB, max dB, min ohms, max ohms, each value and where.
int zwa_extremes(const double* ways, int count, double low, double high, double* out)
{
    const std::vector<Way> w = read_ways(ways, count);
    if (w.empty()) {
        return -1;
    }
    const analysis::Extremes e = analysis::extremes(w, low, high);
    const analysis::Peak peaks[] = {e.min_db, e.max_db, e.min_ohms, e.max_ohms};
    for (std::size_t i = 0; i < 4; ++i) {
        out[2 * i] = peaks[i].value;
        out[2 * i + 1] = peaks[i].at;
    }
    return std::isnan(e.min_db.value) ? -1 : 1;
}

int zwa_compensation(double re, double le, double* out)
{
    const analysis::Compensation c = analysis::compensation(re, le);
    out[0] = c.r;
    out[1] = c.c;
    return std::isnan(c.r) ? -1 : 1;
}

int zwa_lpad(double robc, double attenuation_db, double volts, double* out)
{
    const analysis::LPad p = analysis::lpad(robc, attenuation_db, volts);
    out[0] = p.series;
    out[1] = p.shunt;
    out[2] = p.series_watts;
    out[3] = p.shunt_watts;
    return std::isnan(p.series) ? -1 : 1;
}

// The netlist as a NUL-terminated text the caller frees, or null.
char* zwa_netlist(const double* ways, int count, const char* title)
{
    const std::vector<Way> w = read_ways(ways, count);
    const std::string text = w.empty() ? std::string() : analysis::netlist(w, title);
    if (text.empty()) {
        return nullptr;
    }
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out != nullptr) {
        std::memcpy(out, text.c_str(), text.size() + 1);
    }
    return out;
}

} // extern "C"
