#include "calc/elements.hpp"
#include "num/fault.hpp"
#include "num/format.hpp"
#include "num/scaled.hpp"
#include "sections.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <numbers>
#include <span>
#include <string>
#include <vector>

using namespace num;

namespace {

using ld = long double;
using cplx = std::complex<ld>;

// One design: a section of tests/support/sections.hpp, its cut-off f1 or its
// cut-offs f1 and f2, and its load r.
struct Design {
    const SectionCase& section;
    double f1;
    double f2;
    double r;
};

// The element values, in the order the element function writes them.
std::vector<double> elements(const Design& d)
{
    return d.section.elements(d.f1, d.f2, d.r);
}

// Which outputs are inductances; the others are capacitances.
std::vector<bool> inductors(const SectionCase& s)
{
    std::vector<bool> is_l;
    for (std::size_t i = 0; i < s.section.elements; ++i) {
        is_l.push_back(s.is_inductor(i));
    }
    return is_l;
}

// A design of each section for each case: the cases with one cut-off for the
// sections with one, those with two for the others.
struct Case {
    double f1;
    double f2;
    double r;
};
std::vector<Design> every_section(const std::vector<Case>& one_cutoff,
                                  const std::vector<Case>& two_cutoffs)
{
    std::vector<Design> all;
    for (const SectionCase& s : sections) {
        for (const Case& c : s.cutoffs() == 1 ? one_cutoff : two_cutoffs) {
            all.push_back({s, c.f1, c.f2, c.r});
        }
    }
    return all;
}

testing::AssertionResult near(ld got, ld want, ld tolerance)
{
    if (std::fabs(got - want) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << got << " is not within " << tolerance << " of " << want;
}

std::string sci(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9e", v);
    return text;
}

std::string hex(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// The display text of an element value, scaled as the dialogs scale it.
std::string shown(double v, bool inductance)
{
    char out[number_chars];
    return std::string(out, format_number(scaled(v, inductance ? 1e3 : 1e6), out));
}

std::string name(const Design& d)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s(%.17g, %.17g, %.17g)", d.section.function.c_str(), d.f1,
                  d.f2, d.r);
    return text;
}

TEST(Elements, WorkedExamplesToTenDigits)
{
    const struct {
        Design design;
        std::vector<std::string> values;
    } cases[] = {
        {{section_of("fdp"), 1000, 0, 8},
         {"1.909859317e-03", "2.652582385e-05", "6.366197724e-04"}},
        {{section_of("fgp"), 3000, 0, 8},
         {"4.420970641e-06", "3.183098862e-04", "1.326291192e-05"}},
        {{section_of("fsp"), 500, 4000, 8},
         {"5.456740906e-04", "2.321009587e-05", "1.671126902e-03", "7.578806814e-06",
          "1.818913635e-04", "6.963028760e-05"}},
    };
    for (const auto& c : cases) {
        const std::vector<double> got = elements(c.design);
        ASSERT_EQ(got.size(), c.values.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(sci(got[i]), c.values[i]) << name(c.design) << " output " << i;
        }
    }
}

// Scaling r by 2 scales every reactance by 2, and scaling every frequency by 2
// halves every element; both hold exactly in binary arithmetic.
TEST(Elements, ScaleExactlyWithLoadAndFrequency)
{
    const std::vector<Design> designs =
        every_section({{1000, 0, 8}, {37.5, 0, 3.3}, {3000, 0, 8}, {15000, 0, 2}},
                      {{500, 4000, 8}, {1000, 1200, 4}, {20, 20000, 16}, {1000, 1000.001, 8}});
    for (const Design& d : designs) {
        const std::vector<double> base = elements(d);
        const std::vector<double> heavier = elements({d.section, d.f1, d.f2, 2 * d.r});
        const std::vector<double> higher = elements({d.section, 2 * d.f1, 2 * d.f2, d.r});
        const std::vector<bool> is_l = inductors(d.section);
        for (std::size_t i = 0; i < base.size(); ++i) {
            EXPECT_EQ(heavier[i], is_l[i] ? 2 * base[i] : base[i] / 2) << name(d) << " " << i;
            EXPECT_EQ(higher[i], base[i] / 2) << name(d) << " " << i;
        }
    }
}

// The reference values come from a separate evaluation of the formulas (see
// tests/tools/make_references.py): the exact bits of 64-bit intermediates, and
// the display digits of the exact results.
struct Reference {
    const char* fn;
    std::array<double, 3> in;
    std::vector<double> bits;
    std::vector<std::string> shown;
};
const Reference references[] = {
#include "reference_cases.inc"
};

TEST(ElementBits, MatchTheExtendedPrecisionEvaluation)
{
    for (const Reference& ref : references) {
        const Design d{section_of(ref.fn), ref.in[0], ref.in[1], ref.in[2]};
        const std::vector<double> got = elements(d);
        const std::vector<bool> is_l = inductors(d.section);
        ASSERT_EQ(got.size(), ref.bits.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(hex(got[i]), hex(ref.bits[i])) << name(d) << " output " << i;
            EXPECT_EQ(shown(got[i], is_l[i]), ref.shown[i]) << name(d) << " output " << i;
        }
    }
}

// The response of a design's ladder fed from an ideal source into r, solved
// as a circuit from the load back to the source: the voltage and the current
// at each branch for 1 V across the load.
ld gain_db(const Design& d, ld f)
{
    const std::vector<double> v = elements(d);
    const ld w = 2 * std::numbers::pi_v<ld> * f;
    cplx voltage = 1;
    cplx current = 1 / ld{d.r};
    const std::span<const Branch> ladder = d.section.section.ladder;
    for (auto branch = ladder.rbegin(); branch != ladder.rend(); ++branch) {
        const auto value = [&](int i) { return ld{v[static_cast<std::size_t>(i)]}; };
        const cplx zl = branch->inductor < 0 ? cplx(0) : cplx(0, w * value(branch->inductor));
        const cplx zc =
            branch->capacitor < 0 ? cplx(0) : cplx(0, -1 / (w * value(branch->capacitor)));
        // A series branch adds its impedance to the voltage; a shunt branch its
        // admittance to the current (an L and C in parallel are the sum of
        // their admittances, finite at their resonance).
        cplx z = 0;
        cplx y = 0;
        switch (branch->holds) {
        case Holds::inductor: z = zl; break;
        case Holds::capacitor: z = zc; break;
        case Holds::lc_series: z = zl + zc; break;
        case Holds::lc_parallel: y = ld{1} / zl + ld{1} / zc; break;
        }
        if (branch->holds != Holds::lc_parallel) {
            y = ld{1} / z;
        } else {
            z = ld{1} / y;
        }
        if (branch->arm == Arm::series) {
            voltage += current * z;
        } else {
            current += voltage * y;
        }
    }
    return -20 * std::log10(std::abs(voltage));
}

// The Butterworth response each section must have: |H|^2 = 1 / (1 + u^2n)
// with u = f / fc (low-pass), fc / f (high-pass), or (f^2 - f1 f2) / (f (f2 - f1)).
ld butterworth_db(const Design& d, ld f)
{
    ld u = 0;
    switch (d.section.response) {
    case Response::low_pass: u = f / d.f1; break;
    case Response::high_pass: u = d.f1 / f; break;
    case Response::band_pass: u = (f * f - ld{d.f1} * d.f2) / (f * (ld{d.f2} - d.f1)); break;
    }
    return -10 * std::log10(1 + std::pow(u, 2.0L * d.section.order));
}

TEST(Elements, LaddersHaveTheButterworthResponse)
{
    const std::vector<Design> designs = every_section(
        {{1000, 0, 8}, {20, 0, 2}, {20000, 0, 16}, {3000, 0, 8}, {20, 0, 16}, {20000, 0, 2}},
        {{500, 4000, 8}, {1000, 1200, 4}, {20, 2000, 16}, {200, 20000, 2}});
    const ld half_power_db = -10 * std::log10(2.0L);
    for (const Design& d : designs) {
        // -3.0103 dB at every cut-off.
        EXPECT_TRUE(near(gain_db(d, d.f1), half_power_db, 1e-9)) << name(d);
        if (d.section.response == Response::band_pass) {
            EXPECT_TRUE(near(gain_db(d, d.f2), half_power_db, 1e-9)) << name(d);
            EXPECT_TRUE(near(gain_db(d, std::sqrt(ld{d.f1} * d.f2)), 0, 1e-9)) << name(d);
        } else {
            // One octave into the stop band, 1 / (1 + 2^2n): 18.129 dB down
            // for the third order.
            const ld octave =
                d.section.response == Response::low_pass ? 2 * ld{d.f1} : ld{d.f1} / 2;
            const ld stop_db =
                -10 * std::log10(1 + std::pow(4.0L, static_cast<ld>(d.section.order)));
            EXPECT_TRUE(near(gain_db(d, octave), stop_db, 1e-9)) << name(d);
        }
        for (ld f = 10; f < 40000; f *= 1.25L) {
            EXPECT_TRUE(near(gain_db(d, f), butterworth_db(d, f), 1e-8)) << name(d) << " " << f;
        }
    }
}

// The three band-pass branches resonate at the geometric mean of the cut-offs
// and have the prescribed reactances at both, also with cut-offs very close
// together, where the capacitances rest on the difference of two nearly equal
// squares: 64-bit intermediates keep the conditions to 1e-6 of r, doubles do not.
TEST(BandPassBits, BranchesMeetTheirReactancesAtCloseCutoffs)
{
    const Design designs[] = {{section_of("fsp"), 500, 4000, 8},
                              {section_of("fsp"), 1000, 1000.001, 8}};
    for (const Design& d : designs) {
        const std::vector<double> v = elements(d);
        const auto series = [&](std::size_t i, ld f) {
            const ld w = 2 * std::numbers::pi_v<ld> * f;
            return w * v[i] - 1 / (w * v[i + 1]);
        };
        const auto parallel = [&](ld f) {
            const ld w = 2 * std::numbers::pi_v<ld> * f;
            return -1 / (w * v[3] - 1 / (w * v[2]));
        };
        const ld r = d.r;
        const ld tol = 1e-6L * r;
        EXPECT_TRUE(near(series(0, d.f1), -1.5L * r, tol)) << name(d);
        EXPECT_TRUE(near(series(0, d.f2), 1.5L * r, tol)) << name(d);
        EXPECT_TRUE(near(parallel(d.f1), 0.75L * r, tol)) << name(d);
        EXPECT_TRUE(near(parallel(d.f2), -0.75L * r, tol)) << name(d);
        EXPECT_TRUE(near(series(4, d.f1), -0.5L * r, tol)) << name(d);
        EXPECT_TRUE(near(series(4, d.f2), 0.5L * r, tol)) << name(d);
        const ld centre = std::sqrt(ld{d.f1} * d.f2);
        for (std::size_t i = 0; i < 6; i += 2) {
            const ld resonance = 1 / (2 * std::numbers::pi_v<ld> * std::sqrt(ld{v[i]} * v[i + 1]));
            EXPECT_TRUE(near(resonance / centre, 1, 1e-12)) << name(d) << " branch " << i / 2;
        }
    }
}

// The fault a check hands to the handler, thrown so that the test sees it.
struct Thrown {
    fault f;
};

// The fault the first check in op found; none when it ran through.
const char* fault_in(const std::function<void()>& op)
{
    set_fault_handler([](fault f) { throw Thrown{f}; });
    const char* found = "none";
    try {
        op();
    } catch (const Thrown& t) {
        found = t.f == fault::invalid          ? "invalid"
                : t.f == fault::divide_by_zero ? "divide by zero"
                                               : "overflow";
    }
    set_fault_handler(nullptr);
    return found;
}

// Arithmetic faults reach the handler at the first value stored after them,
// and the values stored before it are written.
TEST(Elements, OverflowDivisionByZeroAndInvalidOperationReachTheHandler)
{
    double a = -1;
    double b = -1;
    double c = -1;
    double l[6];
    const struct {
        const char* what;
        std::function<void()> op;
        const char* fault;
    } cases[] = {
        // l1 = 3e300 / (4 pi 1e-310) is far beyond the double range.
        {"fdp l1", [&] { fdp(1e-310, 1e300, a, b, c); }, "overflow"},
        {"fgp c1", [&] { fgp(1e-310, 1e-10, a, b, c); }, "overflow"},
        {"lc_rown b1", [&] { lc_rown(500, 4000, 0.0, 1.0, a, b); }, "divide by zero"},
        {"lc_szer c", [&] { lc_szer(500, 4000, 0.0, 0.0, a, b); }, "divide by zero"},
        // Equal frequencies and equal reactances: 0 / 0.
        {"lc_szer l", [&] { lc_szer(1000, 1000, 1.0, 1.0, a, b); }, "invalid"},
        // The smallest load: 1.5 r rounds up, and c1 overflows before the zero
        // reactance of the last branch can divide by zero.
        {"fsp c1", [&] { fsp(500, 4000, 5e-324, l[0], l[1], l[2], l[3], l[4], l[5]); }, "overflow"},
        {"fdp in range", [&] { fdp(1000, 8, a, b, c); }, "none"},
    };
    for (const auto& one : cases) {
        EXPECT_STREQ(fault_in(one.op), one.fault) << one.what;
    }
    // A fault in the last value a function stores, the others all in range.
    a = b = c = -1;
    EXPECT_STREQ(fault_in([&] { fgp(1e-300, 1e-9, a, b, c); }), "overflow");
    EXPECT_EQ(sci(b), "1.193662073e+290");
    EXPECT_GT(a, 0);
    EXPECT_EQ(c, -1);
    a = b = -1;
    EXPECT_STREQ(fault_in([&] { lc_szer(1e-9, 3e-9, -0.5e-300, 0.5e-300, a, b); }), "overflow");
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, -1);
    a = b = -1;
    EXPECT_STREQ(fault_in([&] { lc_rown(1, 1.0000000001, 0.75e-300, -0.75e-300, a, b); }),
                 "overflow");
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, -1);
}

// Underflow is no fault: a capacitance too small for a double becomes 0. The
// divisor, some 1e601, exists only in the extended range.
TEST(ElementBits, UnderflowToZeroPassesSilently)
{
    double c1 = -1;
    double l = -1;
    double c2 = -1;
    fgp(1e300, 1e300, c1, l, c2);
    EXPECT_EQ(c1, 0.0);
    EXPECT_EQ(c2, 0.0);
    EXPECT_EQ(sci(l), "1.193662073e-01");
}

} // namespace
