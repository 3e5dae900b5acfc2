// The analysis of a section's ladder (calc/ladder.hpp) with its element values,
// fed from a source of zero impedance into its load: the transfer to the load
// and the input impedance at any frequency, the stress on each element, the
// -3 dB points, standard parts and what they change, a system of several
// sections fed from one source, the two small networks every build needs, and
// a SPICE netlist of any of it. All in double; frequencies in Hz, resistances
// in ohms, inductances in henries, capacitances in farads, levels in dB.
//
// Nothing here reads, writes or ends anything: a value outside the domain (a
// frequency, load or element value not above 0) gives NaN or an empty result,
// never a fault.
#pragma once

#include "calc/ladder.hpp"

#include <complex>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

using complex = std::complex<double>;

inline constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
inline constexpr double infinity = std::numeric_limits<double>::infinity();

// A section's ladder with its element values in the order of the results and,
// for each coil, its series resistance (indexed like the values; an empty list,
// or 0 for a capacitor, is none), into the resistive load.
struct Network {
    const Section* section = nullptr;
    std::vector<double> values;
    std::vector<double> coil_ohms;
    double load = 0;
};

// The transfer to the load (the load's voltage over the source's) and the
// impedance the source sees, at f.
struct Point {
    complex transfer;
    complex impedance;
};
Point solve(const Network& net, double f);

// The magnitude of a transfer in dB (20 log10 |h|).
double db(complex h);

// For a source of `volts` (amplitude) at f: the amplitude of the voltage
// across each capacitor and of the current through each coil, indexed like
// the values.
std::vector<double> element_stress(const Network& net, double f, double volts);

// The largest of element_stress over [low, high], per element, and the
// frequency where it occurs.
struct Peak {
    double value;
    double at;
};
std::vector<Peak> peak_stress(const Network& net, double volts, double low = 20,
                              double high = 20000);

// The -3 dB points (|transfer|^2 = 1/2), ascending, each to a relative 1e-9,
// between low and high.
std::vector<double> cutoffs(const Network& net, double low = 1, double high = 1e6);

// One section of a system: its network, its polarity and its level (an
// L-pad's, or 0 dB).
struct Way {
    Network network;
    bool inverted = false;
    double level_db = 0;
};

// A system fed from one source, each way into its own load: the sum of the
// ways' outputs, each with its polarity and level, and the impedance of all
// the ways in parallel, which the source sees.
Point solve(std::span<const Way> ways, double f);

// The extremes of a system's sum in dB and of its load in ohms over
// [low, high], and where they occur.
struct Extremes {
    Peak min_db;
    Peak max_db;
    Peak min_ohms;
    Peak max_ohms;
};
Extremes extremes(std::span<const Way> ways, double low = 20, double high = 20000);

// The standard series of preferred values (IEC 60063).
enum class Series { e6 = 6, e12 = 12, e24 = 24 };

// The value of the series nearest to v by ratio: the boundary between two
// neighbours is their geometric mean.
double nearest(double v, Series series);

// The two values of the series whose sum (in parallel, for capacitors) is
// nearest to v by ratio, the smaller at least a hundredth of v; the smaller
// first.
struct Pair {
    double first;
    double second;
};
Pair best_pair(double v, Series series);

// The chosen parts of a design and what they do: per element the exact value,
// the nearest standard value, for a capacitor its best pair, and the chosen
// value (the pair's sum where pairs are used), with its deviation in percent.
struct Part {
    double exact;
    double single;
    Pair pair; // {0, 0} for a coil
    double chosen;
    double deviation_percent;
};
std::vector<Part> choose_parts(const Network& exact, Series series, bool capacitor_pairs);

// The chosen parts' network: the exact one with the chosen values.
Network with_values(const Network& exact, std::span<const Part> parts);

// The largest deviation in dB of `chosen` from `exact` over [low, high], and
// where it is. Its sign is the deviation's (chosen above exact is positive).
Peak largest_deviation(const Network& exact, const Network& chosen, double low = 20,
                       double high = 20000);

// The spread of each -3 dB point of `net` over the corners of the tolerance
// (every element at -tolerance or +tolerance of its value): the lowest and
// the highest, in the order of cutoffs(net).
struct Spread {
    double low;
    double high;
};
std::vector<Spread> cutoff_spread(const Network& net, double tolerance = 0.05);

// The impedance-compensation network across a driver of voice-coil
// resistance re and inductance le: r = re, c = le / re^2.
struct Compensation {
    double r;
    double c;
};
Compensation compensation(double re, double le);

// The L-pad for an attenuation of `attenuation_db` at robc, with
// a = 10^(-A/20): the series resistor robc (1 - a) and the one across the
// driver robc a / (1 - a), and the power in each for `volts` (RMS) at its
// input, into a resistive driver of robc.
struct LPad {
    double series;
    double shunt;
    double series_watts;
    double shunt_watts;
};
LPad lpad(double robc, double attenuation_db, double volts);

// A SPICE netlist of a system (or of one section, as a system of one): an
// ideal source of 1 V AC at the node `in`, each way's ladder into its load,
// a coil's resistance in series with it, the sum of the ways with their
// polarity and level in the node `sum` (one voltage-controlled source per
// way, in series), and an AC analysis from 10 Hz to 40 kHz, `points` per
// decade, printing the sum's and each load's magnitude in dB and phase.
// Standard SPICE syntax; the first line is the title.
std::string netlist(std::span<const Way> ways, std::string_view title, int points = 100);

} // namespace analysis
