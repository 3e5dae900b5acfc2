// Checks the designs the program prints with a circuit simulator, not with the
// program's own formulas: the printed six-digit values, as a user would copy
// them, go into a SPICE netlist of the ladder fed by an ideal source into the
// load, and ngspice computes the response at the cut-offs and beyond.
//
// Exit status 0 when every design passes, 1 when one fails, 77 (skipped) when
// ngspice is not installed.

#include "run_program.hpp"
#include "sections.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int skipped = 77;

struct Design {
    const SectionCase& section;
    double f1; // the cut-off, or the lower cut-off of a section with two
    double f2; // the upper cut-off of a section with two
    double r;  // the load
};

bool on_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        dir += '/';
        dir += program;
        if (dir.size() > program.size() + 1 && access(dir.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::string format(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The values of one report in the order printed, in henries and farads.
bool printed_values(const std::string& out, const std::vector<std::string>& labels,
                    std::vector<double>& values)
{
    std::size_t at = out.find("Wynik:\n");
    for (const std::string& label : labels) {
        const std::string tag = " " + label + " = ";
        at = out.find(tag, at);
        if (at == std::string::npos) {
            return false;
        }
        at += tag.size();
        const std::size_t end = out.find('\n', at);
        std::istringstream line(out.substr(at, end - at));
        double v = 0;
        std::string unit;
        if (!(line >> v >> unit)) {
            return false;
        }
        values.push_back(unit == "mH" ? v / 1e3 : v / 1e6);
    }
    return true;
}

struct Check {
    double f;
    double db;
    double tolerance;
};

// Writes the ladder from the node "in" on, the printed values in place, and
// gives the node of the load.
std::string write_ladder(std::ostream& net, const Section& section,
                         const std::vector<double>& values)
{
    std::string node = "in";
    int nodes = 0;
    const auto element = [&](int i, const std::string& from, const std::string& to) {
        const auto at = static_cast<std::size_t>(i);
        net << (section.is_inductor(at) ? 'L' : 'C') << i + 1 << ' ' << from << ' ' << to << ' '
            << format(values[at]) << '\n';
    };
    for (const Branch& branch : section.ladder) {
        const int first = branch.inductor >= 0 ? branch.inductor : branch.capacitor;
        const bool both = branch.inductor >= 0 && branch.capacitor >= 0;
        if (branch.arm == Arm::shunt) {
            if (both && branch.holds == Holds::lc_series) {
                const std::string middle = "n" + std::to_string(++nodes);
                element(branch.inductor, node, middle);
                element(branch.capacitor, middle, "0");
            } else {
                element(first, node, "0");
                if (both) {
                    element(branch.capacitor, node, "0");
                }
            }
            continue;
        }
        std::string to = "n" + std::to_string(++nodes);
        if (both && branch.holds == Holds::lc_series) {
            element(branch.inductor, node, to);
            const std::string next = "n" + std::to_string(++nodes);
            element(branch.capacitor, to, next);
            to = next;
        } else {
            element(first, node, to);
            if (both) {
                element(branch.capacitor, node, to);
            }
        }
        node = to;
    }
    return node;
}

bool verify(const Design& d, const std::string& dir)
{
    const SectionCase& s = d.section;
    std::string entries = format(d.f1);
    if (s.cutoffs() == 2) {
        entries += " " + format(d.f2);
    }
    const Outcome run =
        run_program(std::string(1, s.key()) + " " + entries + " " + format(d.r) + " 0\n");
    // -3.0103 dB at every cut-off; the band-pass centre at 0 dB; one octave
    // into the stop band 1 / (1 + 2^2n), 18.129 dB down for the third order.
    const double half_power = -10 * std::log10(2.0);
    std::vector<Check> checks = {{d.f1, half_power, 0.002}};
    if (s.response == Response::band_pass) {
        checks.push_back({d.f2, half_power, 0.002});
        checks.push_back({std::sqrt(d.f1 * d.f2), 0.0, 0.002});
    } else {
        const double octave = s.response == Response::low_pass ? 2 * d.f1 : d.f1 / 2;
        checks.push_back({octave, -10 * std::log10(1 + std::pow(4.0, s.order)), 0.005});
    }
    std::vector<double> values;
    const std::string what =
        std::string(1, s.key()) + " " + entries + " Hz, " + format(d.r) + " ohm";
    if (run.status != 0 || !printed_values(run.out, s.labels, values)) {
        std::printf("FAIL %s: no report\n", what.c_str());
        return false;
    }
    const std::string netlist_path = dir + "/design.cir";
    {
        std::ofstream net(netlist_path);
        net << "* " << what << "\nV1 in 0 DC 0 AC 1\n";
        const std::string out = write_ladder(net, s.section, values);
        net << "R1 " << out << " 0 " << format(d.r) << "\n.control\nset numdgt=9\n";
        for (const Check& c : checks) {
            net << "ac lin 1 " << format(c.f) << " " << format(c.f) << "\nprint vdb(" << out
                << ")\n";
        }
        net << ".endc\n.end\n";
    }
    const std::string command = "ngspice -b '" + netlist_path + "' 2>/dev/null";
    FILE* sim = popen(command.c_str(), "r");
    if (sim == nullptr) {
        std::printf("FAIL %s: ngspice did not start\n", what.c_str());
        return false;
    }
    std::vector<double> simulated;
    char line[512];
    while (std::fgets(line, sizeof line, sim) != nullptr) {
        double db = 0;
        if (std::sscanf(line, "vdb(%*[^)]) = %lf", &db) == 1) {
            simulated.push_back(db);
        }
    }
    pclose(sim);
    bool ok = simulated.size() == checks.size();
    for (std::size_t i = 0; ok && i < checks.size(); ++i) {
        const bool within = std::fabs(simulated[i] - checks[i].db) <= checks[i].tolerance;
        std::printf("%s %s: %.6g dB at %.6g Hz, want %.4f +- %.3f\n", within ? "ok  " : "FAIL",
                    what.c_str(), simulated[i], checks[i].f, checks[i].db, checks[i].tolerance);
        ok = ok && within;
    }
    if (simulated.size() != checks.size()) {
        std::printf("FAIL %s: ngspice gave %zu of %zu results\n", what.c_str(), simulated.size(),
                    checks.size());
    }
    return ok;
}

} // namespace

int main()
{
    if (!on_path("ngspice")) {
        std::printf("ngspice is not installed: skipped\n");
        return skipped;
    }
    char dir_template[] = "/tmp/zwrotnica-spice-XXXXXX";
    const char* dir = mkdtemp(dir_template);
    if (dir == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    // Each section with one cut-off across the audio band and the usual loads;
    // each band-pass narrow (fg = 1.2 fd) and wide (fg = 100 fd).
    const struct {
        double f1;
        double f2;
        double r;
    } one_cutoff[] = {{20, 0, 8},  {150, 0, 4}, {1000, 0, 8}, {3000, 0, 2}, {20000, 0, 16},
                      {20, 0, 16}, {500, 0, 8}, {3000, 0, 8}, {20000, 0, 2}},
      two_cutoffs[] = {{100, 120, 8}, {2000, 2400, 4}, {15000, 18000, 16}, {500, 600, 2},
                       {20, 2000, 8}, {200, 20000, 2}, {50, 5000, 16},     {500, 4000, 8}};
    std::vector<Design> designs;
    for (const SectionCase& s : sections) {
        if (s.cutoffs() == 1) {
            for (const auto& c : one_cutoff) {
                designs.push_back({s, c.f1, c.f2, c.r});
            }
        } else {
            for (const auto& c : two_cutoffs) {
                designs.push_back({s, c.f1, c.f2, c.r});
            }
        }
    }
    int failed = 0;
    for (const Design& d : designs) {
        failed += verify(d, dir) ? 0 : 1;
    }
    unlink((std::string(dir) + "/design.cir").c_str());
    rmdir(dir);
    std::printf("%d of %zu designs failed\n", failed, designs.size());
    return failed == 0 ? 0 : 1;
}
