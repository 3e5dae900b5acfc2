#include "analysis/analysis.hpp"
#include "analysis/search.hpp"

#include <cmath>
#include <string>

namespace analysis {

namespace {

// v to 12 significant digits, as C's %.12g writes it (fixed notation for an
// exponent from -4 to 11, else d.ddde-NN), without the C library's printf: the
// page's module would carry all of it for this one use. The scaling by an
// exact power of ten rounds once; beyond 10^22 it takes two steps, which is
// as good for a netlist.
std::string number(double v)
{
    if (v == 0 || !std::isfinite(v)) {
        return v == 0 ? "0" : "nan";
    }
    std::string out = v < 0 ? "-" : "";
    v = std::fabs(v);
    int e = static_cast<int>(detail::decade_of(v));
    const auto scaled = [&](int by) {
        // v / 10^by
        double x = v;
        int k = by;
        while (k > 22) {
            x /= detail::powers_of_ten[22];
            k -= 22;
        }
        while (k < -22) {
            x *= detail::powers_of_ten[22];
            k += 22;
        }
        return k >= 0 ? x / detail::powers_of_ten[static_cast<std::size_t>(k)]
                      : x * detail::powers_of_ten[static_cast<std::size_t>(-k)];
    };
    // The 12 digits as an integer from 10^11 up to 10^12.
    auto digits = static_cast<long long>(std::llround(scaled(e - 11)));
    if (digits >= 1000000000000LL) {
        ++e;
        digits = static_cast<long long>(std::llround(scaled(e - 11)));
    } else if (digits < 100000000000LL) {
        --e;
        digits = static_cast<long long>(std::llround(scaled(e - 11)));
    }
    if (digits >= 1000000000000LL) {
        ++e;
        digits /= 10;
    }
    std::string text = std::to_string(digits); // 12 digits
    const bool fixed = e >= -4 && e < 12;
    std::string mantissa;
    if (!fixed) {
        mantissa = text.substr(0, 1) + "." + text.substr(1);
    } else if (e >= 0) {
        mantissa = text.substr(0, static_cast<std::size_t>(e) + 1) + "." +
                   text.substr(static_cast<std::size_t>(e) + 1);
    } else {
        mantissa = "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + text;
    }
    // No trailing zeros, and no point without a fraction.
    while (mantissa.back() == '0') {
        mantissa.pop_back();
    }
    if (mantissa.back() == '.') {
        mantissa.pop_back();
    }
    out += mantissa;
    if (!fixed) {
        const int a = e < 0 ? -e : e;
        out += std::string(e < 0 ? "e-" : "e+") + (a < 10 ? "0" : "") + std::to_string(a);
    }
    return out;
}

std::string name(char type, std::size_t way, int element)
{
    return type + std::to_string(way + 1) + "_" + std::to_string(element + 1);
}

// One way's ladder from the node "in" to its load's node outN. Nodes inside
// the way are wN_M.
void write_way(std::string& net, const Way& way, std::size_t index)
{
    const Network& n = way.network;
    const std::string prefix = "w" + std::to_string(index + 1) + "_";
    int nodes = 0;
    const auto fresh = [&] { return prefix + std::to_string(++nodes); };
    const auto line = [&](const std::string& element, const std::string& from,
                          const std::string& to, double v) {
        net += element + ' ' + from + ' ' + to + ' ' + number(v) + '\n';
    };
    // A coil, with its resistance in series when it has one.
    const auto coil = [&](int i, const std::string& from, const std::string& to) {
        const auto at = static_cast<std::size_t>(i);
        const double r = at < n.coil_ohms.size() ? n.coil_ohms[at] : 0.0;
        if (r > 0) {
            const std::string middle = fresh();
            line(name('R', index, i), from, middle, r);
            line(name('L', index, i), middle, to, n.values[at]);
        } else {
            line(name('L', index, i), from, to, n.values[at]);
        }
    };
    const auto capacitor = [&](int i, const std::string& from, const std::string& to) {
        line(name('C', index, i), from, to, n.values[static_cast<std::size_t>(i)]);
    };
    const std::string out = "out" + std::to_string(index + 1);
    const std::span<const Branch> ladder = n.section->ladder;
    std::string node = "in";
    for (std::size_t b = 0; b < ladder.size(); ++b) {
        const Branch& branch = ladder[b];
        // A series branch ends in the next node, the last one in the load's.
        const bool last_series = [&] {
            for (std::size_t k = b + 1; k < ladder.size(); ++k) {
                if (ladder[k].arm == Arm::series) {
                    return false;
                }
            }
            return true;
        }();
        const std::string from = node;
        const std::string to = branch.arm == Arm::shunt ? "0" : (last_series ? out : fresh());
        switch (branch.holds) {
        case Holds::inductor: coil(branch.inductor, from, to); break;
        case Holds::capacitor: capacitor(branch.capacitor, from, to); break;
        case Holds::lc_series: {
            const std::string middle = fresh();
            coil(branch.inductor, from, middle);
            capacitor(branch.capacitor, middle, to);
            break;
        }
        case Holds::lc_parallel:
            coil(branch.inductor, from, to);
            capacitor(branch.capacitor, from, to);
            break;
        }
        if (branch.arm == Arm::series) {
            node = to;
        }
    }
    if (node != out) {
        // A ladder ending in a shunt branch: its load is across the last node.
        net += "Vsense" + std::to_string(index + 1) + ' ' + node + ' ' + out + " 0\n";
    }
    net += "Rload" + std::to_string(index + 1) + ' ' + out + " 0 " + number(n.load) + '\n';
}

} // namespace

std::string netlist(std::span<const Way> ways, std::string_view title, int points)
{
    if (ways.empty() || points < 1) {
        return {};
    }
    for (const Way& w : ways) {
        if (!(w.network.section != nullptr &&
              w.network.values.size() == w.network.section->elements &&
              std::isfinite(solve(w.network, 1000).transfer.real()) && std::isfinite(w.level_db))) {
            return {};
        }
    }
    std::string net = "* ";
    for (const char c : title) {
        net += c == '\n' || c == '\r' ? ' ' : c;
    }
    net += "\n* An ideal source into each way's ladder and load; the ways' sum, each with\n"
           "* its polarity and level, is the voltage of the node sum.\n"
           "V1 in 0 DC 0 AC 1\n";
    std::string sum_chain;
    std::string previous = "0";
    for (std::size_t i = 0; i < ways.size(); ++i) {
        const Way& w = ways[i];
        net += "* way " + std::to_string(i + 1) + ": section " + w.network.section->key + ", " +
               (w.inverted ? "inverted" : "in phase") + ", level " + number(w.level_db) + " dB\n";
        write_way(net, w, i);
        const std::string to = i + 1 == ways.size() ? "sum" : "s" + std::to_string(i + 1);
        const double gain = detail::factor_of_db(w.level_db) * (w.inverted ? -1 : 1);
        for (const std::string& field :
             {"Esum" + std::to_string(i + 1), to, previous, "out" + std::to_string(i + 1),
              std::string("0"), number(gain)}) {
            sum_chain += field;
            sum_chain += ' ';
        }
        sum_chain.back() = '\n';
        previous = to;
    }
    net += sum_chain;
    net += ".ac dec " + std::to_string(points) + " 10 40k\n.print ac vdb(sum) vp(sum)";
    for (std::size_t i = 0; i < ways.size(); ++i) {
        net += " vdb(out" + std::to_string(i + 1) + ")";
    }
    net += "\n.end\n";
    return net;
}

} // namespace analysis
