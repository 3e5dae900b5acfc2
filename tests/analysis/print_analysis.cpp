// print_analysis: the analysis of given designs as JSON, for comparing the
// page's panel with the native analysis (the browser test runs it).
//
//   print_analysis [OPTION...] WAY...
//
// Each WAY is one argument of words separated by spaces:
//
//   KEY ENTRY...          a section by its menu key (d, g, s) and its entries as
//                         its dialog asks them (the cut-off or cut-offs in Hz,
//                         then the load in ohms); the element values are the
//                         program's, from the element functions
//   values V...           the element values instead, in henries and farads in
//                         the order printed (the entries still give the load)
//   coil R...             the series resistance of each element in order, in
//                         ohms (a capacitor's is ignored); 0 unless given
//   inverted              the way's polarity in a system
//   level DB              the way's level in a system (0 unless given)
//
// for example "g 3000 8", "s 500 4000 8 inverted", "d 500 8 coil 0.3 0 0.2".
// Options:
//
//   --series=6|12|24      the standard series of the chosen parts (12)
//   --pairs               each capacitor as its best parallel pair
//   --tolerance=T         the parts' tolerance for the cut-offs' spread (0.05)
//   --volts=V             the amplifier's RMS voltage for the elements' peaks
//   --points=N            the frequencies of the curves, log-spaced from 10 Hz
//                         to 40 kHz (100)
//   --netlist=exact|chosen  print the SPICE netlist of the ways instead
//
// The JSON: {"series", "pairs", "tolerance", "frequencies": [...], "ways": [{
// "section", "entries", "load", "inverted", "level_db", "values", "coil_ohms",
// "parts": [{"part", "exact", "single", "pair", "chosen", "deviation_percent"}],
// "cutoffs_exact", "cutoffs_chosen", "deviation": {"db", "at"}, "spread":
// [{"low", "high"}], "stress" (with --volts): [{"part", "peak", "at"}],
// "exact"/"chosen": {"db", "phase", "ohms", "ohms_phase"}}], and with two ways
// or more "system": {"exact", "chosen"}, each {"db", "phase", "ohms",
// "ohms_phase", "extremes": {"min_db", "max_db", "min_ohms", "max_ohms"} of
// {"value", "at"}}}. Phases in degrees. Exit status 0, or 2 with a message on
// a wrong command line.

#include "analysis/analysis.hpp"
#include "calc/elements.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using analysis::Network;
using analysis::not_a_number;
using analysis::Way;

struct Given {
    Way way;
    std::vector<double> entries;
};

[[noreturn]] void usage(const std::string& why)
{
    std::fprintf(stderr, "print_analysis: %s\n", why.c_str());
    std::exit(2);
}

double number(const std::string& word)
{
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0' || !std::isfinite(v)) {
        usage("not a number: " + word);
    }
    return v;
}

// The program's element values of a section from its entries.
std::vector<double> designed(char key, const std::vector<double>& in)
{
    std::vector<double> v(key == 's' ? 6 : 3);
    switch (key) {
    case 'd': fdp(in[0], in[1], v[0], v[1], v[2]); break;
    case 'g': fgp(in[0], in[1], v[0], v[1], v[2]); break;
    case 's': fsp(in[0], in[1], in[2], v[0], v[1], v[2], v[3], v[4], v[5]); break;
    default: usage(std::string("no section ") + key);
    }
    return v;
}

Given parse_way(const std::string& text)
{
    std::istringstream words(text);
    std::string word;
    words >> word;
    const Section* section = word.size() == 1 ? section_of_key(word[0]) : nullptr;
    if (section == nullptr) {
        usage("no section '" + word + "' in \"" + text + "\"");
    }
    Given g;
    g.way.network.section = section;
    for (std::size_t i = 0; i < section->entries; ++i) {
        if (!(words >> word)) {
            usage("too few entries in \"" + text + "\"");
        }
        g.entries.push_back(number(word));
        if (!(g.entries.back() > 0)) {
            usage("an entry not above 0 in \"" + text + "\"");
        }
    }
    g.way.network.load = g.entries.back();
    std::string list;
    while (words >> word) {
        if (word == "values" || word == "coil") {
            list = word;
            (word == "values" ? g.way.network.values : g.way.network.coil_ohms).clear();
        } else if (word == "inverted") {
            g.way.inverted = true;
            list.clear();
        } else if (word == "level") {
            if (!(words >> word)) {
                usage("no level in \"" + text + "\"");
            }
            g.way.level_db = number(word);
            list.clear();
        } else if (list == "values") {
            g.way.network.values.push_back(number(word));
        } else if (list == "coil") {
            g.way.network.coil_ohms.push_back(number(word));
        } else {
            std::string why = "unexpected '";
            why += word;
            why += "' in \"" + text + '"';
            usage(why);
        }
    }
    if (g.way.network.values.empty()) {
        if (section->key == 's' && !(g.entries[1] > g.entries[0])) {
            usage("the upper cut-off not above the lower in \"" + text + "\"");
        }
        g.way.network.values = designed(section->key, g.entries);
    }
    if (g.way.network.values.size() != section->elements ||
        g.way.network.coil_ohms.size() > section->elements) {
        usage("not " + std::to_string(section->elements) + " values in \"" + text + "\"");
    }
    g.way.network.coil_ohms.resize(section->elements, 0.0);
    for (std::size_t i = 0; i < section->elements; ++i) {
        if (!section->is_inductor(i)) {
            g.way.network.coil_ohms[i] = 0;
        }
    }
    return g;
}

std::string json(double v)
{
    if (!std::isfinite(v)) {
        return "null";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string json(const std::vector<double>& list)
{
    std::string s = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        s += (i > 0 ? "," : "") + json(list[i]);
    }
    return s + "]";
}

std::string json(const analysis::Peak& p)
{
    return "{\"value\":" + json(p.value) + ",\"at\":" + json(p.at) + "}";
}

double degrees(analysis::complex x)
{
    return std::arg(x) * 180 / std::numbers::pi;
}

// The curves of solve(f) over the frequencies.
template <typename Solve> std::string curves(Solve solve, const std::vector<double>& freqs)
{
    std::vector<double> db;
    std::vector<double> phase;
    std::vector<double> ohms;
    std::vector<double> ohms_phase;
    for (const double f : freqs) {
        const analysis::Point p = solve(f);
        db.push_back(analysis::db(p.transfer));
        phase.push_back(degrees(p.transfer));
        ohms.push_back(std::abs(p.impedance));
        ohms_phase.push_back(degrees(p.impedance));
    }
    return "\"db\":" + json(db) + ",\"phase\":" + json(phase) + ",\"ohms\":" + json(ohms) +
           ",\"ohms_phase\":" + json(ohms_phase);
}

} // namespace

int main(int argc, char** argv)
{
    analysis::Series series = analysis::Series::e12;
    bool pairs = false;
    double tolerance = 0.05;
    double volts = not_a_number;
    int points = 100;
    std::string netlist;
    std::vector<Given> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const std::string& option) {
            return arg.rfind(option, 0) == 0 ? arg.substr(option.size()) : std::string("\n");
        };
        if (arg == "--series=6" || arg == "--series=12" || arg == "--series=24") {
            series = static_cast<analysis::Series>(std::atoi(arg.c_str() + 9));
        } else if (arg == "--pairs") {
            pairs = true;
        } else if (value("--tolerance=") != "\n") {
            tolerance = number(value("--tolerance="));
            if (!(tolerance >= 0 && tolerance < 1)) {
                usage("a tolerance from 0 up to 1: " + arg);
            }
        } else if (value("--volts=") != "\n") {
            volts = number(value("--volts="));
        } else if (value("--points=") != "\n") {
            points = static_cast<int>(number(value("--points=")));
            if (points < 2 || points > 100000) {
                usage("from 2 to 100000 points: " + arg);
            }
        } else if (arg == "--netlist=exact" || arg == "--netlist=chosen") {
            netlist = value("--netlist=");
        } else if (arg.rfind("--", 0) == 0) {
            usage("no option " + arg);
        } else {
            given.push_back(parse_way(arg));
        }
    }
    if (given.empty()) {
        usage("no design given");
    }

    std::vector<Way> exact;
    std::vector<Way> chosen;
    std::vector<std::vector<analysis::Part>> parts;
    for (const Given& g : given) {
        exact.push_back(g.way);
        parts.push_back(analysis::choose_parts(g.way.network, series, pairs));
        chosen.push_back(g.way);
        chosen.back().network = analysis::with_values(g.way.network, parts.back());
    }
    if (!netlist.empty()) {
        std::string title = "zwrotnica:";
        for (const Given& g : given) {
            title += std::string(" ") + g.way.network.section->key;
            for (const double e : g.entries) {
                title += " " + json(e);
            }
        }
        title += netlist == "exact" ? ", exact values" : ", standard parts";
        std::fputs(analysis::netlist(netlist == "exact" ? exact : chosen, title).c_str(), stdout);
        return 0;
    }

    std::vector<double> freqs;
    freqs.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        freqs.push_back(10 * std::pow(4000.0, i / (points - 1.0)));
    }
    std::string out = "{\"series\":" + std::to_string(static_cast<int>(series)) +
                      ",\"pairs\":" + (pairs ? "true" : "false") +
                      ",\"tolerance\":" + json(tolerance) + ",\"frequencies\":" + json(freqs) +
                      ",\"ways\":[";
    for (std::size_t w = 0; w < given.size(); ++w) {
        const Network& e = exact[w].network;
        const Network& c = chosen[w].network;
        out += w > 0 ? "," : "";
        out += std::string("{\"section\":\"") + e.section->key +
               "\",\"entries\":" + json(given[w].entries) + ",\"load\":" + json(e.load) +
               ",\"inverted\":" + (exact[w].inverted ? "true" : "false") +
               ",\"level_db\":" + json(exact[w].level_db) + ",\"values\":" + json(e.values) +
               ",\"coil_ohms\":" + json(e.coil_ohms) + ",\"parts\":[";
        for (std::size_t i = 0; i < parts[w].size(); ++i) {
            const analysis::Part& p = parts[w][i];
            const bool coil = e.section->is_inductor(i);
            out += std::string(i > 0 ? "," : "") + "{\"part\":\"" + (coil ? "L" : "C") +
                   "\",\"exact\":" + json(p.exact) + ",\"single\":" + json(p.single) +
                   ",\"pair\":" +
                   (coil ? std::string("null")
                         : json(std::vector<double>{p.pair.first, p.pair.second})) +
                   ",\"chosen\":" + json(p.chosen) +
                   ",\"deviation_percent\":" + json(p.deviation_percent) + "}";
        }
        // The deviation is the chosen parts' (with the coils' resistance)
        // from the design as printed, whose coils have none.
        Network printed = e;
        std::fill(printed.coil_ohms.begin(), printed.coil_ohms.end(), 0.0);
        const analysis::Peak d = analysis::largest_deviation(printed, c);
        out += "],\"cutoffs_exact\":" + json(analysis::cutoffs(printed)) +
               ",\"cutoffs_chosen\":" + json(analysis::cutoffs(c)) +
               ",\"deviation\":{\"db\":" + json(d.value) + ",\"at\":" + json(d.at) +
               "},\"spread\":[";
        const std::vector<analysis::Spread> spread = analysis::cutoff_spread(c, tolerance);
        for (std::size_t i = 0; i < spread.size(); ++i) {
            out += std::string(i > 0 ? "," : "") + "{\"low\":" + json(spread[i].low) +
                   ",\"high\":" + json(spread[i].high) + "}";
        }
        out += "]";
        if (!std::isnan(volts)) {
            out += ",\"stress\":[";
            const std::vector<analysis::Peak> peaks =
                analysis::peak_stress(c, volts * std::numbers::sqrt2);
            for (std::size_t i = 0; i < peaks.size(); ++i) {
                out += std::string(i > 0 ? "," : "") + "{\"part\":\"" +
                       (e.section->is_inductor(i) ? "L" : "C") +
                       "\",\"peak\":" + json(peaks[i].value) + ",\"at\":" + json(peaks[i].at) + "}";
            }
            out += "]";
        }
        out += ",\"exact\":{" + curves([&](double f) { return analysis::solve(e, f); }, freqs) +
               "},\"chosen\":{" + curves([&](double f) { return analysis::solve(c, f); }, freqs) +
               "}}";
    }
    out += "]";
    if (given.size() > 1) {
        out += ",\"system\":{";
        for (const bool standard : {false, true}) {
            const std::vector<Way>& ways = standard ? chosen : exact;
            const analysis::Extremes x = analysis::extremes(ways);
            out += std::string(standard ? ",\"chosen\":{" : "\"exact\":{") +
                   curves([&](double f) { return analysis::solve(ways, f); }, freqs) +
                   ",\"extremes\":{\"min_db\":" + json(x.min_db) + ",\"max_db\":" + json(x.max_db) +
                   ",\"min_ohms\":" + json(x.min_ohms) + ",\"max_ohms\":" + json(x.max_ohms) + "}}";
        }
        out += "}";
    }
    out += "}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
