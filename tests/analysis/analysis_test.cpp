// The analysis against closed forms: the Butterworth sections at their
// cut-offs, the sums and loads of systems, standard values, the chosen parts'
// response, the stress on the elements, and the two small networks.
#include "analysis/analysis.hpp"
#include "calc/elements.hpp"
#include "sections.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using analysis::Network;
using analysis::Series;
using analysis::Way;

const double half_power_db = -10 * std::log10(2.0);

// The program's design of a section from its entries, as a network.
Network design(const SectionCase& s, double f1, double f2, double r)
{
    return {&s.section, s.elements(f1, f2, r), {}, r};
}
Network design(char key, double f1, double f2, double r)
{
    for (const SectionCase& s : sections) {
        if (s.key() == key) {
            return design(s, f1, f2, r);
        }
    }
    return {};
}

std::string name(const Network& n)
{
    std::string s(1, n.section->key);
    for (const double v : n.values) {
        char text[32];
        std::snprintf(text, sizeof text, " %.6g", v);
        s += text;
    }
    return s;
}

// Log-spaced frequencies from 10 Hz to 40 kHz.
std::vector<double> band(int n = 200)
{
    std::vector<double> f;
    f.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        f.push_back(10 * std::pow(4000.0, i / (n - 1.0)));
    }
    return f;
}

TEST(Analysis, EachSectionIsHalfPowerAtItsCutoffsAndFindsThem)
{
    struct Case {
        double f1;
        double f2;
        double r;
    };
    const std::vector<Case> one = {{20, 0, 8}, {1000, 0, 4}, {3000, 0, 8}, {20000, 0, 16}};
    // The band-passes down to one a ten-thousandth wide, whose two cut-offs fall
    // between two points of the search's grid.
    const std::vector<Case> two = {{500, 4000, 8},  {1000, 1200, 4}, {20, 20000, 2},
                                   {2000, 2100, 8}, {1000, 1001, 8}, {2000, 2000.2, 4}};
    for (const SectionCase& s : sections) {
        for (const Case& c : s.cutoffs() == 1 ? one : two) {
            const Network n = design(s, c.f1, c.f2, c.r);
            std::vector<double> want = {c.f1};
            if (s.cutoffs() == 2) {
                want.push_back(c.f2);
                // The band-pass centre, the geometric mean, passes at 0 dB.
                EXPECT_NEAR(analysis::db(analysis::solve(n, std::sqrt(c.f1 * c.f2)).transfer), 0,
                            1e-9)
                    << name(n);
            }
            const std::vector<double> got = analysis::cutoffs(n);
            ASSERT_EQ(got.size(), want.size()) << name(n);
            for (std::size_t k = 0; k < want.size(); ++k) {
                EXPECT_NEAR(analysis::db(analysis::solve(n, want[k]).transfer), half_power_db, 1e-9)
                    << name(n) << " at " << want[k];
                EXPECT_NEAR(got[k] / want[k], 1, 1e-9) << name(n);
            }
        }
    }
}

// A low-pass and a high-pass at one frequency into the same load: the sum is
// flat with either polarity (the third order's outputs are 90 degrees apart),
// and the two together load the source with exactly the load.
TEST(Analysis, LowPassAndHighPassSumFlatAndLoadTheSourceWithTheLoad)
{
    for (const double fc : {80.0, 1000.0, 3000.0}) {
        for (const double r : {4.0, 8.0}) {
            for (const bool inverted : {false, true}) {
                const Way ways[] = {{design('d', fc, 0, r), false, 0},
                                    {design('g', fc, 0, r), inverted, 0}};
                for (const double f : band()) {
                    const analysis::Point p = analysis::solve(ways, f);
                    EXPECT_NEAR(analysis::db(p.transfer), 0, 0.001) << fc << " " << f;
                    EXPECT_NEAR(p.impedance.real(), r, 1e-9 * r) << fc << " " << f;
                    EXPECT_NEAR(p.impedance.imag(), 0, 1e-9 * r) << fc << " " << f;
                }
            }
        }
    }
}

// The three-ways of a low-pass, a band-pass and a high-pass at its edges, into
// 8 ohms: a band-pass of one octave dips or bumps, one of three octaves
// nearly does not; the load is the same with either polarity.
TEST(Analysis, ThreeWayExtremesFromTwentyHertzToTwentyKilohertz)
{
    const struct {
        double f1;
        double f2;
        bool inverted;
        double min_db;
        double max_db;
        double min_ohms;
        double max_ohms;
        double tolerance;
    } cases[] = {
        {1000, 2000, false, -9.54, 1.08, 6.11, 9.75, 0.01},
        {1000, 2000, true, -1.89, 4.44, 6.11, 9.75, 0.01},
        {500, 4000, false, -0.60, 0.14, 7.46, 8.38, 0.01},
        {500, 4000, true, -0.56, 0.96, 7.46, 8.38, 0.01},
    };
    for (const auto& c : cases) {
        const Way ways[] = {{design('d', c.f1, 0, 8), false, 0},
                            {design('s', c.f1, c.f2, 8), c.inverted, 0},
                            {design('g', c.f2, 0, 8), false, 0}};
        const analysis::Extremes e = analysis::extremes(ways);
        const std::string what = std::to_string(c.f1) + "-" + std::to_string(c.f2) +
                                 (c.inverted ? " inverted" : " in phase");
        EXPECT_NEAR(e.min_db.value, c.min_db, c.tolerance) << what;
        EXPECT_NEAR(e.max_db.value, c.max_db, c.tolerance) << what;
        EXPECT_NEAR(e.min_ohms.value, c.min_ohms, c.tolerance) << what;
        EXPECT_NEAR(e.max_ohms.value, c.max_ohms, c.tolerance) << what;
        // Each extreme is the sum's value where it says.
        EXPECT_NEAR(analysis::db(analysis::solve(ways, e.min_db.at).transfer), e.min_db.value,
                    1e-12)
            << what;
    }
    // The in-phase dip of the octave-wide mid is at its geometric centre,
    // where the low-pass and high-pass are each -9.03 dB, and 1 / 3 of the
    // source, -9.5424 dB, remains.
    const Way ways[] = {{design('d', 1000, 0, 8), false, 0},
                        {design('s', 1000, 2000, 8), false, 0},
                        {design('g', 2000, 0, 8), false, 0}};
    const analysis::Extremes e = analysis::extremes(ways);
    EXPECT_NEAR(e.min_db.value, 20 * std::log10(1.0 / 3), 1e-9);
    EXPECT_NEAR(e.min_db.at, std::sqrt(2e6), 1e-3);
}

TEST(Analysis, LevelAndPolarityScaleAWay)
{
    const Network n = design('g', 2000, 0, 8);
    for (const double f : {500.0, 2000.0, 9000.0}) {
        const analysis::complex h = analysis::solve(n, f).transfer;
        const Way down[] = {{n, true, -6}};
        const analysis::complex got = analysis::solve(down, f).transfer;
        EXPECT_NEAR(std::abs(got - (-std::pow(10, -6.0 / 20) * h)), 0, 1e-12) << f;
    }
}

// The coils' resistance: at a frequency far below the low-pass's cut-off the
// ladder is the two resistances in series with the load.
TEST(Analysis, CoilResistanceIsInSeriesWithItsCoil)
{
    Network n = design('d', 2000, 0, 8);
    n.coil_ohms = {0.3, 0, 0.5};
    const analysis::Point p = analysis::solve(n, 0.01);
    EXPECT_NEAR(p.transfer.real(), 8 / 8.8, 1e-6);
    EXPECT_NEAR(p.impedance.real(), 8.8, 1e-6);
    // A capacitor's entry is not a resistance: the high-pass's C1 and C2.
    Network h = design('g', 2000, 0, 8);
    const analysis::complex ideal = analysis::solve(h, 5000).transfer;
    h.coil_ohms = {1, 0, 1};
    EXPECT_EQ(analysis::solve(h, 5000).transfer, ideal);
}

// The current through the low-pass's first coil is the source's current, the
// current through its last coil the load's; the high-pass's first capacitor
// has the source's current too, and far above the cut-off carries it at
// nearly no voltage.
TEST(Analysis, ElementStressFromTheSourceVoltage)
{
    for (const double f : {50.0, 1000.0, 2500.0, 12000.0}) {
        const Network d = design('d', 2500, 0, 8);
        const analysis::Point p = analysis::solve(d, f);
        const std::vector<double> s = analysis::element_stress(d, f, 10);
        ASSERT_EQ(s.size(), 3U);
        EXPECT_NEAR(s[0], 10 / std::abs(p.impedance), 1e-9) << f;
        EXPECT_NEAR(s[2], 10 * std::abs(p.transfer) / 8, 1e-9) << f;
        // The capacitor is across the load and the last coil.
        const double w = 2 * 3.141592653589793 * f;
        EXPECT_NEAR(s[1], std::abs(analysis::complex(8, w * d.values[2])) * s[2], 1e-9) << f;

        const Network g = design('g', 2500, 0, 8);
        const analysis::Point q = analysis::solve(g, f);
        const std::vector<double> t = analysis::element_stress(g, f, 10);
        EXPECT_NEAR(t[0], 10 / std::abs(q.impedance) / (w * g.values[0]), 1e-9) << f;
    }
    // The band-pass's shunt coil and capacitor carry opposite currents that
    // cancel at their resonance, the centre; both see the load's voltage.
    const Network s = design('s', 500, 4000, 8);
    const double centre = std::sqrt(500.0 * 4000);
    const std::vector<double> t = analysis::element_stress(s, centre, 1);
    EXPECT_NEAR(t[2], t[3] * 2 * 3.141592653589793 * centre * s.values[3], 1e-9);
    // The peaks over the band are at least the stress anywhere in it.
    const std::vector<analysis::Peak> peaks = analysis::peak_stress(s, 1);
    ASSERT_EQ(peaks.size(), 6U);
    for (std::size_t i = 0; i < 6; ++i) {
        for (const double f : {20.0, 500.0, centre, 4000.0, 20000.0}) {
            EXPECT_GE(peaks[i].value, analysis::element_stress(s, f, 1)[i] * (1 - 1e-12)) << i;
        }
        EXPECT_GE(peaks[i].at, 20);
        EXPECT_LE(peaks[i].at, 20000);
    }
}

TEST(StandardValues, NearestByRatioWithGeometricMidpoints)
{
    const struct {
        double v;
        Series series;
        double want;
    } cases[] = {
        // The exact values of the series themselves, in any decade.
        {4.7e-6, Series::e12, 4.7e-6},
        {0.33e-3, Series::e12, 0.33e-3},
        {1.2e-5, Series::e12, 1.2e-5},
        {9.1, Series::e24, 9.1},
        {6.8e-9, Series::e6, 6.8e-9},
        // Either side of the geometric mean sqrt(1.0 x 1.2) = 1.0954.
        {1.0953e-6, Series::e12, 1.0e-6},
        {1.0955e-6, Series::e12, 1.2e-6},
        // Between 8.2 and the next decade's 10: sqrt(82) = 9.0554.
        {9.05e-4, Series::e12, 8.2e-4},
        {9.06e-4, Series::e12, 1.0e-3},
        // 5.7 is nearer 4.7 by difference (1.0 against 1.1) but nearer 6.8
        // by ratio: the geometric mean of the two is 5.653.
        {5.6e-6, Series::e6, 4.7e-6},
        {5.7e-6, Series::e6, 6.8e-6},
        // The high-pass for 3000 Hz into 8 ohms.
        {4.42097e-6, Series::e12, 4.7e-6},
        {0.31831e-3, Series::e12, 0.33e-3},
        {13.2629e-6, Series::e12, 12e-6},
        {13.2629e-6, Series::e24, 13e-6},
        {13.2629e-6, Series::e6, 15e-6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(analysis::nearest(c.v, c.series), c.want)
            << c.v << " in E" << static_cast<int>(c.series);
    }
    EXPECT_TRUE(std::isnan(analysis::nearest(0, Series::e12)));
    EXPECT_TRUE(std::isnan(analysis::nearest(-1e-6, Series::e12)));
    EXPECT_TRUE(std::isnan(analysis::nearest(analysis::infinity, Series::e12)));
}

// The best pair against every pair of the series whose smaller value is from
// a hundredth to a half of v, searched exhaustively.
TEST(StandardValues, BestPairIsTheNearestOfAllPairs)
{
    const struct {
        Series series;
        std::vector<double> decade;
    } lists[] = {
        {Series::e6, {1.0, 1.5, 2.2, 3.3, 4.7, 6.8}},
        {Series::e12, {1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2}},
    };
    for (const auto& list : lists) {
        std::vector<double> all;
        for (const double scale : {1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4}) {
            for (const double d : list.decade) {
                all.push_back(d * scale);
            }
        }
        for (double v = 1.01e-6; v < 1e-4; v *= 1.09) {
            double want = analysis::infinity;
            for (const double a : all) {
                for (const double b : all) {
                    if (a <= b && a >= v / 100 * (1 - 1e-12) && a <= v / 2 * (1 + 1e-12)) {
                        want = std::min(want, std::fabs(std::log((a + b) / v)));
                    }
                }
            }
            const analysis::Pair p = analysis::best_pair(v, list.series);
            ASSERT_LE(p.first, p.second) << v;
            EXPECT_EQ(analysis::nearest(p.first, list.series), p.first) << v;
            EXPECT_EQ(analysis::nearest(p.second, list.series), p.second) << v;
            EXPECT_NEAR(std::fabs(std::log((p.first + p.second) / v)), want, 1e-9) << v;
        }
    }
    // 13.2629 uF: 3.3 + 10 = 13.3 in E12.
    const analysis::Pair p = analysis::best_pair(13.2629e-6, Series::e12);
    EXPECT_EQ(p.first, 3.3e-6);
    EXPECT_EQ(p.second, 10e-6);
    EXPECT_TRUE(std::isnan(analysis::best_pair(0, Series::e12).first));
}

// The high-pass for 3000 Hz into 8 ohms with the nearest E12 parts,
// 4.7 uF, 0.33 mH and 12 uF: the -3 dB point moves to about 2770 Hz, and the
// response rises 1.25 dB above the exact design near 2460 Hz.
TEST(ChosenParts, TheHighPassWithE12Parts)
{
    const Network exact = design('g', 3000, 0, 8);
    const std::vector<analysis::Part> parts = analysis::choose_parts(exact, Series::e12, false);
    ASSERT_EQ(parts.size(), 3U);
    EXPECT_EQ(parts[0].chosen, 4.7e-6);
    EXPECT_EQ(parts[1].chosen, 0.33e-3);
    EXPECT_EQ(parts[2].chosen, 12e-6);
    EXPECT_EQ(parts[1].pair.first, 0); // a coil has no pair
    EXPECT_NEAR(parts[0].deviation_percent, (4.7e-6 / exact.values[0] - 1) * 100, 1e-12);
    const Network chosen = analysis::with_values(exact, parts);
    const std::vector<double> f = analysis::cutoffs(chosen);
    ASSERT_EQ(f.size(), 1U);
    EXPECT_NEAR(f[0], 2770, 1);
    EXPECT_NEAR(analysis::db(analysis::solve(chosen, f[0]).transfer), half_power_db, 1e-8);
    const analysis::Peak d = analysis::largest_deviation(exact, chosen);
    EXPECT_NEAR(d.value, 1.25, 0.005);
    EXPECT_NEAR(d.at, 2460, 5);
    // With pairs, the capacitors come nearer and so does the response.
    const Network paired =
        analysis::with_values(exact, analysis::choose_parts(exact, Series::e12, true));
    EXPECT_LT(std::fabs(analysis::largest_deviation(exact, paired).value), std::fabs(d.value));
    // The exact design deviates from itself by nothing.
    EXPECT_EQ(analysis::largest_deviation(exact, exact).value, 0);
}

// Scaling every element by k scales the response's frequencies by 1 / k: the
// corners with every element at +5 % and at -5 % move the cut-off exactly so.
// The corners with one element against all the others move it further, and
// the spread holds them too.
TEST(ChosenParts, CutoffSpreadOverTheToleranceCorners)
{
    for (const Network& n :
         {design('d', 1000, 0, 8), design('g', 3000, 0, 4), design('s', 500, 4000, 8)}) {
        const std::vector<double> f = analysis::cutoffs(n);
        const std::vector<analysis::Spread> s = analysis::cutoff_spread(n, 0.05);
        ASSERT_EQ(s.size(), f.size()) << name(n);
        for (std::size_t k = 0; k < f.size(); ++k) {
            EXPECT_LE(s[k].low, f[k] / 1.05 * (1 + 1e-9)) << name(n);
            EXPECT_GE(s[k].high, f[k] / 0.95 * (1 - 1e-9)) << name(n);
            EXPECT_GT(s[k].low, f[k] / 1.2) << name(n);
            EXPECT_LT(s[k].high, f[k] * 1.2) << name(n);
        }
        for (std::size_t i = 0; i < n.values.size(); ++i) {
            for (const double sign : {1.0, -1.0}) {
                Network corner = n;
                for (std::size_t j = 0; j < n.values.size(); ++j) {
                    corner.values[j] *= 1 + (i == j ? sign : -sign) * 0.05;
                }
                const std::vector<double> c = analysis::cutoffs(corner);
                ASSERT_EQ(c.size(), f.size()) << name(corner);
                for (std::size_t k = 0; k < f.size(); ++k) {
                    EXPECT_GE(c[k], s[k].low * (1 - 1e-12)) << name(corner);
                    EXPECT_LE(c[k], s[k].high * (1 + 1e-12)) << name(corner);
                }
            }
        }
        const std::vector<analysis::Spread> none = analysis::cutoff_spread(n, 0);
        ASSERT_EQ(none.size(), f.size());
        EXPECT_NEAR(none[0].low / f[0], 1, 1e-12);
        EXPECT_NEAR(none[0].high / f[0], 1, 1e-12);
    }
    EXPECT_TRUE(analysis::cutoff_spread(design('d', 1000, 0, 8), 1).empty());
}

TEST(SmallNetworks, CompensationMakesTheDriverResistive)
{
    // A driver of Re in series with Le, and across it R = Re with C = Le / Re^2:
    // Re at every frequency.
    const double re = 6.2;
    const double le = 0.4e-3;
    const analysis::Compensation c = analysis::compensation(re, le);
    EXPECT_EQ(c.r, re);
    EXPECT_NEAR(c.c, le / (re * re), 1e-18);
    for (const double f : {20.0, 1000.0, 20000.0}) {
        const double w = 2 * 3.141592653589793 * f;
        const analysis::complex driver(re, w * le);
        const analysis::complex network(c.r, -1 / (w * c.c));
        const analysis::complex z = driver * network / (driver + network);
        EXPECT_NEAR(z.real(), re, 1e-9) << f;
        EXPECT_NEAR(z.imag(), 0, 1e-9) << f;
    }
    EXPECT_TRUE(std::isnan(analysis::compensation(0, le).r));
}

TEST(SmallNetworks, LPadAttenuatesAndKeepsTheLoad)
{
    for (const double a_db : {1.0, 3.0, 6.0, 10.0}) {
        const double robc = 8;
        const analysis::LPad p = analysis::lpad(robc, a_db, 10);
        const double across = p.shunt * robc / (p.shunt + robc);
        EXPECT_NEAR(p.series + across, robc, 1e-12) << a_db;
        EXPECT_NEAR(20 * std::log10(across / (p.series + across)), -a_db, 1e-12) << a_db;
        // The powers of 10 V: the source's current through the series
        // resistor, the driver's voltage across the shunt one.
        const double i = 10 / robc;
        const double v = 10 * across / robc;
        EXPECT_NEAR(p.series_watts, i * i * p.series, 1e-12) << a_db;
        EXPECT_NEAR(p.shunt_watts, v * v / p.shunt, 1e-12) << a_db;
    }
    // 6.0206 dB is a half: 4 ohms in series, 8 across.
    const analysis::LPad half = analysis::lpad(8, 20 * std::log10(2.0), 1);
    EXPECT_NEAR(half.series, 4, 1e-12);
    EXPECT_NEAR(half.shunt, 8, 1e-12);
    EXPECT_TRUE(std::isnan(analysis::lpad(8, 0, 1).series));
    EXPECT_TRUE(std::isnan(analysis::lpad(8, -3, 1).series));
}

TEST(Analysis, OutsideTheDomainGivesNoValue)
{
    const Network good = design('d', 1000, 0, 8);
    Network bad_value = good;
    bad_value.values[1] = 0;
    Network bad_load = good;
    bad_load.load = -8;
    Network few = good;
    few.values.pop_back();
    Network none = good;
    none.section = nullptr;
    Network negative_coil = good;
    negative_coil.coil_ohms = {-1, 0, 0};
    for (const Network& n : {bad_value, bad_load, few, none, negative_coil}) {
        EXPECT_TRUE(std::isnan(analysis::solve(n, 1000).transfer.real()));
        EXPECT_TRUE(analysis::cutoffs(n).empty());
        EXPECT_TRUE(analysis::element_stress(n, 1000, 1).empty());
        const Way ways[] = {{good, false, 0}, {n, false, 0}};
        EXPECT_TRUE(std::isnan(analysis::solve(ways, 1000).transfer.real()));
        EXPECT_TRUE(analysis::netlist(ways, "x").empty());
    }
    EXPECT_TRUE(std::isnan(analysis::solve(good, 0).transfer.real()));
    EXPECT_TRUE(analysis::netlist({}, "x").empty());
}

// Each value in the netlist as C's %.12g writes it: the exact designs' values,
// standard parts, coil resistances, a load and levels.
TEST(Netlist, ValuesToTwelveDigits)
{
    std::vector<Way> ways = {{design('d', 1234.5, 0, 8), false, -3.25},
                             {design('s', 20, 20000, 2), true, 0},
                             {design('g', 19999, 0, 16), false, 0}};
    ways[0].network.coil_ohms = {0.35, 0, 1e-3};
    Network parts = analysis::with_values(
        ways[1].network, analysis::choose_parts(ways[1].network, Series::e24, true));
    parts.load = 1e6;
    ways.push_back({parts, false, 0});
    const std::string net = analysis::netlist(ways, "values");
    const auto written = [&](double v) {
        char text[32];
        std::snprintf(text, sizeof text, " %.12g\n", v);
        return net.find(text) != std::string::npos;
    };
    for (const Way& w : ways) {
        for (const double v : w.network.values) {
            EXPECT_TRUE(written(v)) << v << "\n" << net;
        }
        for (const double r : w.network.coil_ohms) {
            EXPECT_TRUE(r == 0 || written(r)) << r;
        }
        EXPECT_TRUE(written(w.network.load)) << w.network.load;
    }
    EXPECT_TRUE(written(std::pow(10, -3.25 / 20))) << net;
    EXPECT_TRUE(written(-1)) << net;
}

// The title cannot end its comment line and add lines of its own.
TEST(Netlist, TitleStaysOneComment)
{
    const Way ways[] = {{design('d', 1000, 0, 8), false, 0}};
    const std::string net = analysis::netlist(ways, "a\nV2 in 0 1\r\n.end");
    EXPECT_EQ(net.substr(0, net.find('\n')), "* a V2 in 0 1  .end");
    EXPECT_EQ(net.find("\nV2"), std::string::npos);
}

} // namespace
