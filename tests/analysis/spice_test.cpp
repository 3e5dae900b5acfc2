// The analysis against a circuit simulator: the netlist the analysis writes,
// run by ngspice as written, gives the response the analysis computes, within
// 0.001 dB and 0.01 degrees at every point of its AC analysis (361 points,
// about 100 a decade, log-spaced, from 10 Hz to 40 kHz), for designs of every section, exact and
// with standard parts, and for systems with polarity and level. Skipped
// without ngspice.
#include "analysis/analysis.hpp"
#include "sections.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using analysis::Network;
using analysis::Series;
using analysis::Way;

// Walks the colon-separated PATH entries in order and stops at the first where the program can be
// executed. An unset PATH counts as empty and gives false. The size check skips empty entries:
// with an empty entry the candidate is just "/ngspice", exactly one character longer than the
// program's name, so it is never tried.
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

// Each test gets its own temporary directory holding one netlist file, which every run()
// overwrites. compare() does the checking: it writes the ways' netlist, has run() simulate it, and
// holds each row against analysis::solve at the same frequency.
class Spice : public testing::Test {
  protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, but TearDown still runs, then
        // with dir_ empty.
        if (!on_path("ngspice")) {
            GTEST_SKIP() << "ngspice is not installed";
        }
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char dir_template[] = "/tmp/zwrotnica-analysis-spice-XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        dir_ = dir_template;
    }
    void TearDown() override
    {
        // dir_ is set only once the directory exists, so after a skip or a failed mkdtemp there is
        // nothing to remove. The file goes first because rmdir takes only an empty directory.
        if (!dir_.empty()) {
            unlink(path().c_str());
            rmdir(dir_.c_str());
        }
    }
    std::string path() const { return dir_ + "/design.cir"; }

    // The rows of the .print tables ngspice writes for the netlist: per index,
    // each column by its name (frequency, vdb(sum), ...).
    std::map<int, std::map<std::string, double>> run(const std::string& netlist) const
    {
        {
            // The inner block closes the stream, which flushes the netlist to disk before ngspice
            // opens it.
            std::ofstream file(path());
            file << netlist;
        }
        const std::string command = "ngspice -b '" + path() + "' 2>/dev/null";
        FILE* sim = popen(command.c_str(), "r");
        std::map<int, std::map<std::string, double>> rows;
        if (sim == nullptr) {
            // No rows makes the row count in compare() fail, so a simulator that can't be started
            // is not taken for a pass.
            return rows;
        }
        std::vector<std::string> columns;
        char line[4096];
        while (std::fgets(line, sizeof line, sim) != nullptr) {
            std::istringstream words(line);
            std::string first;
            if (!(words >> first)) {
                continue;
            }
            // A header line names the columns of the rows after it, until the next header. Rows
            // are keyed by index, so tables with different columns for the same points merge into
            // one row per point.
            if (first == "Index") {
                columns.clear();
                std::string c;
                while (words >> c) {
                    columns.push_back(c);
                }
                continue;
            }
            char* end = nullptr;
            const long index = std::strtol(first.c_str(), &end, 10);
            // Only lines whose first word is wholly an integer are data; titles and dashed rules
            // stop strtol early and are passed over, as is anything before the first header.
            if (*end != '\0' || columns.empty()) {
                continue;
            }
            for (const std::string& c : columns) {
                double v = 0;
                // A failed read leaves the stream failed, so the later columns of that line stay
                // absent as well; compare() notices through its column counts.
                if (words >> v) {
                    rows[static_cast<int>(index)][c] = v;
                }
            }
        }
        pclose(sim);
        return rows;
    }

    // The netlist of the ways against the analysis of them.
    void compare(const std::vector<Way>& ways, const std::string& what) const
    {
        const std::string netlist = analysis::netlist(ways, what);
        ASSERT_FALSE(netlist.empty()) << what;
        const auto rows = run(netlist);
        // This ends only the current comparison; the calling test goes on with its next design.
        ASSERT_EQ(rows.size(), 361U) << what << "\n" << netlist;
        double worst_db = 0;
        double worst_degrees = 0;
        for (const auto& [index, row] : rows) {
            ASSERT_EQ(row.count("vdb(sum)") + row.count("vp(sum)") + row.count("frequency"), 3U)
                << what << " row " << index;
            // The points of the decade sweep: ngspice makes it 360 equal
            // steps of log f, 10 Hz to 40 kHz exactly (100 a decade would
            // overshoot), and prints the frequency to 7 digits.
            const double f = 10 * std::pow(4000.0, index / 360.0);
            // For example, index 0 is 10 Hz, 180 is about 632.456 Hz and 360 is 40 kHz. The check
            // is relative, and must hold before the row is compared with a solution computed at f.
            ASSERT_NEAR(row.at("frequency") / f, 1, 1e-6) << what << " row " << index;
            const analysis::Point p = analysis::solve(ways, f);
            const double db = analysis::db(p.transfer);
            const double degrees = std::arg(p.transfer) * 180 / std::numbers::pi;
            // vp is in radians here. The remainder folds the difference into -180 to 180 degrees,
            // so 179.999 against -179.999 counts as 0.002 degrees apart and not 359.998.
            double phase =
                std::remainder(row.at("vp(sum)") * 180 / std::numbers::pi - degrees, 360.0);
            EXPECT_NEAR(row.at("vdb(sum)"), db, 0.001) << what << " at " << f << " Hz";
            EXPECT_NEAR(phase, 0, 0.01) << what << " at " << f << " Hz";
            worst_db = std::max(worst_db, std::fabs(row.at("vdb(sum)") - db));
            worst_degrees = std::max(worst_degrees, std::fabs(phase));
            // Each way's load, at its own level and polarity 1.
            for (std::size_t w = 0; w < ways.size(); ++w) {
                const std::string column = "vdb(out" + std::to_string(w + 1) + ")";
                ASSERT_EQ(row.count(column), 1U) << what;
                // Solving the bare network, not the Way, leaves level and polarity out; the output
                // columns count from 1 while ways counts from 0.
                EXPECT_NEAR(row.at(column),
                            analysis::db(analysis::solve(ways[w].network, f).transfer), 0.001)
                    << what << " way " << w + 1 << " at " << f << " Hz";
            }
        }
        std::printf("%-44s worst %.2e dB, %.2e degrees\n", what.c_str(), worst_db, worst_degrees);
    }

  private:
    std::string dir_;
};

// The network points at the section inside the sections table, so the loop must take its cases by
// reference. The load is r and the coils' resistance list stays empty. Callers pass 0 as f2 for
// 'd' and 'g'.
Network design(char key, double f1, double f2, double r)
{
    for (const SectionCase& s : sections) {
        if (s.key() == key) {
            return {&s.section, s.elements(f1, f2, r), {}, r};
        }
    }
    return {};
}

std::string title(const Network& n, const std::string& how)
{
    char text[96];
    std::snprintf(text, sizeof text, "%c %.6g ohm %s", n.section->key, n.load, how.c_str());
    return text;
}

TEST_F(Spice, EverySectionExactAndWithStandardParts)
{
    const std::vector<Network> designs = {
        design('d', 20, 0, 8),         design('d', 1000, 0, 4),    design('d', 20000, 0, 16),
        design('g', 20, 0, 16),        design('g', 3000, 0, 8),    design('g', 20000, 0, 2),
        design('s', 500, 4000, 8),     design('s', 1000, 1200, 4), design('s', 20, 20000, 2),
        design('s', 15000, 18000, 16),
    };
    for (const Network& exact : designs) {
        compare({{exact, false, 0}}, title(exact, "exact"));
        for (const Series series : {Series::e6, Series::e12, Series::e24}) {
            for (const bool pairs : {false, true}) {
                // Parts are always chosen from the exact design, so one series' rounding never
                // feeds into the next.
                Network chosen =
                    analysis::with_values(exact, analysis::choose_parts(exact, series, pairs));
                const std::string how =
                    "E" + std::to_string(static_cast<int>(series)) + (pairs ? " pairs" : "");
                compare({{chosen, false, 0}}, title(chosen, how));
                // The coils' resistances, in series with them in the netlist.
                if (series == Series::e12 && !pairs) {
                    // This changes chosen in place, so it has to follow the comparison without
                    // resistance above.
                    chosen.coil_ohms.assign(chosen.values.size(), 0.0);
                    for (std::size_t i = 0; i < chosen.values.size(); ++i) {
                        if (chosen.section->is_inductor(i)) {
                            // The resistance grows with the element's position, 0.1, 0.3, 0.5 ohms
                            // and so on, so resistances given to the wrong coils would not cancel
                            // out unnoticed.
                            chosen.coil_ohms[i] = 0.1 + 0.2 * static_cast<double>(i);
                        }
                    }
                    compare({{chosen, false, 0}}, title(chosen, how + " coil resistance"));
                }
            }
        }
    }
}

TEST_F(Spice, SystemsWithPolarityAndLevel)
{
    const Network e12_mid = analysis::with_values(
        design('s', 500, 4000, 8),
        analysis::choose_parts(design('s', 500, 4000, 8), Series::e12, false));
    const std::vector<std::pair<std::vector<Way>, std::string>> systems = {
        {{{design('d', 1000, 0, 8), false, 0}, {design('g', 1000, 0, 8), true, 0}},
         "two-way 1000 Hz, tweeter inverted"},
        {{{design('d', 1000, 0, 8), false, 0},
          {design('s', 1000, 2000, 8), false, 0},
          {design('g', 2000, 0, 8), false, 0}},
         "three-way 1000 / 1000-2000 / 2000"},
        {{{design('d', 500, 0, 8), false, 0},
          {e12_mid, true, -2.5},
          {design('g', 4000, 0, 6), false, -4}},
         "three-way 500 / E12 500-4000 inverted / 4000"},
    };
    for (const auto& [ways, what] : systems) {
        compare(ways, what);
    }
}

} // namespace
