// Checks the designs the program prints with a circuit simulator, not with the
// program's own formulas: the printed six-digit values, as a user would copy
// them, go into a SPICE netlist of the ladder fed by an ideal source into the
// load, and ngspice computes the response at the cut-offs and beyond.
//
// Exit status 0 when every design passes, 1 when one fails, 77 (skipped) when
// ngspice is not installed.

#include "run_program.hpp"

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
    char key;  // the menu key of the section
    double f1; // the cut-off, or the lower cut-off of a band-pass section
    double f2; // the upper cut-off of a band-pass section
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

bool verify(const Design& d, const std::string& dir)
{
    std::string input(1, d.key);
    input += " " + format(d.f1) + " ";
    if (d.key == 's') {
        input += format(d.f2) + " ";
    }
    input += format(d.r) + " 0\n";
    const Outcome run = run_program(input);
    const double half_power = -10 * std::log10(2.0);
    const double octave = -10 * std::log10(65.0);
    std::vector<std::string> labels;
    std::string ladder;
    std::vector<Check> checks;
    if (d.key == 'd') {
        labels = {"L1", "C", "L2"};
        ladder = "L1 in a {v0}\nC1 a 0 {v1}\nL2 a out {v2}\n";
        checks = {{d.f1, half_power, 0.002}, {2 * d.f1, octave, 0.005}};
    } else if (d.key == 'g') {
        labels = {"C1", "L", "C2"};
        ladder = "C1 in a {v0}\nL1 a 0 {v1}\nC2 a out {v2}\n";
        checks = {{d.f1, half_power, 0.002}, {d.f1 / 2, octave, 0.005}};
    } else {
        labels = {"L1", "C1", "L2", "C2", "L3", "C3"};
        ladder = "L1 in n1 {v0}\nC1 n1 a {v1}\nL2 a 0 {v2}\nC2 a 0 {v3}\n"
                 "L3 a n2 {v4}\nC3 n2 out {v5}\n";
        checks = {{d.f1, half_power, 0.002},
                  {d.f2, half_power, 0.002},
                  {std::sqrt(d.f1 * d.f2), 0.0, 0.002}};
    }
    std::vector<double> values;
    const std::string what = std::string(1, d.key) + " " + format(d.f1) +
                             (d.key == 's' ? " " + format(d.f2) : "") + " Hz, " + format(d.r) +
                             " ohm";
    if (run.status != 0 || !printed_values(run.out, labels, values)) {
        std::printf("FAIL %s: no report\n", what.c_str());
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string slot = "{v" + std::to_string(i) + "}";
        ladder.replace(ladder.find(slot), slot.size(), format(values[i]));
    }
    const std::string netlist_path = dir + "/design.cir";
    {
        std::ofstream net(netlist_path);
        net << "* " << what << "\nV1 in 0 DC 0 AC 1\n"
            << ladder << "R1 out 0 " << format(d.r) << "\n.control\nset numdgt=9\n";
        for (const Check& c : checks) {
            net << "ac lin 1 " << format(c.f) << " " << format(c.f) << "\nprint vdb(out)\n";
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
        if (std::sscanf(line, "vdb(out) = %lf", &db) == 1) {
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
    const Design designs[] = {
        // Low-pass and high-pass across the audio band and the usual loads.
        {'d', 20, 0, 8},
        {'d', 150, 0, 4},
        {'d', 1000, 0, 8},
        {'d', 3000, 0, 2},
        {'d', 20000, 0, 16},
        {'g', 20, 0, 16},
        {'g', 500, 0, 8},
        {'g', 3000, 0, 8},
        {'g', 20000, 0, 2},
        // Band-pass, narrow (fg = 1.2 fd) and wide (fg = 100 fd).
        {'s', 100, 120, 8},
        {'s', 2000, 2400, 4},
        {'s', 15000, 18000, 16},
        {'s', 500, 600, 2},
        {'s', 20, 2000, 8},
        {'s', 200, 20000, 2},
        {'s', 50, 5000, 16},
        {'s', 500, 4000, 8},
    };
    int failed = 0;
    for (const Design& d : designs) {
        failed += verify(d, dir) ? 0 : 1;
    }
    unlink((std::string(dir) + "/design.cir").c_str());
    rmdir(dir);
    std::printf("%d of %zu designs failed\n", failed, std::size(designs));
    return failed == 0 ? 0 : 1;
}
