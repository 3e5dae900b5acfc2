#include "calc/elements.hpp"

#include "num/extended.hpp"

// Every intermediate is held in the extended format (a 64-bit significand, in
// software, so the same on every processor) and rounded to double only where a
// value is stored. The multiples of pi are the doubles nearest to the true
// multiples, and each expression is evaluated in the order written; both fix
// the last bits of the results. store() rounds a value to double and hands a
// fault recorded on the way to the program's fault handler.

namespace {

using num::extended;

constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;
constexpr double three_pi = 9.42477796076938;
constexpr double four_pi = 12.566370614359172;
constexpr double eight_pi = 25.132741228718345;
static_assert(two_pi == 2 * pi && three_pi == 3 * pi && four_pi == 4 * pi && eight_pi == 8 * pi,
              "each multiple of pi is the double pi times the factor, rounded to double");

extended wide(double x)
{
    return extended::from_double(x);
}

} // namespace

void fdp(double f, double r, double& l1, double& c, double& l2)
{
    l1 = store((wide(3.0) * wide(r)) / (wide(four_pi) * wide(f)));
    c = store(wide(2.0) / ((wide(three_pi) * wide(f)) * wide(r)));
    l2 = store(wide(r) / (wide(four_pi) * wide(f)));
}

void fgp(double f, double r, double& c1, double& l, double& c2)
{
    c1 = store(wide(1.0) / ((wide(three_pi) * wide(f)) * wide(r)));
    l = store((wide(3.0) * wide(r)) / (wide(eight_pi) * wide(f)));
    c2 = store(wide(1.0) / ((wide(pi) * wide(f)) * wide(r)));
}

// From X = wL - 1/(wC) at both frequencies: w x = w^2 L - 1/C, and subtracting
// the two equations removes one unknown at a time.
void lc_szer(double f1, double f2, double x1, double x2, double& l, double& c)
{
    l = store((wide(x1) * wide(f1) - wide(x2) * wide(f2)) /
              (((wide(f1) + wide(f2)) * wide(two_pi)) * (wide(f1) - wide(f2))));
    const extended f1_sq = square(wide(f1));
    const extended f2_sq = square(wide(f2));
    c = store((f1_sq - f2_sq) / ((wide(x1) * wide(f2) - wide(x2) * wide(f1)) *
                                 ((wide(two_pi) * wide(f1)) * wide(f2))));
}

// The series solution with L and C, and reactance and susceptance, exchanged:
// the branch needs the susceptance -1/x at each frequency.
void lc_rown(double f1, double f2, double x1, double x2, double& l, double& c)
{
    const double b1 = store(wide(-1.0) / wide(x1));
    const double b2 = store(wide(-1.0) / wide(x2));
    l = store(
        ((wide(f1) + wide(f2)) * (wide(f1) - wide(f2))) /
        ((wide(b1) * wide(f2) - wide(b2) * wide(f1)) * ((wide(two_pi) * wide(f1)) * wide(f2))));
    const extended f1_sq = square(wide(f1));
    const extended f2_sq = square(wide(f2));
    c = store((wide(b1) * wide(f1) - wide(b2) * wide(f2)) / ((f1_sq - f2_sq) * wide(two_pi)));
}

// The low-pass to band-pass transformation: each branch has at f2 the
// reactance of the matching low-pass element at its cut-off and at f1 the
// opposite one, so all three resonate at the geometric mean of f1 and f2.
void fsp(double f1, double f2, double r, double& l1, double& c1, double& l2, double& c2, double& l3,
         double& c3)
{
    // The normalised Butterworth values 1.5, 0.75 (as the shunt reactance) and
    // 0.5, from the source to the load.
    const double x1_lo = store(wide(-1.5) * wide(r));
    const double x1_hi = store(wide(1.5) * wide(r));
    lc_szer(f1, f2, x1_lo, x1_hi, l1, c1);
    const double x2_lo = store(wide(0.75) * wide(r));
    const double x2_hi = store(wide(-0.75) * wide(r));
    lc_rown(f1, f2, x2_lo, x2_hi, l2, c2);
    const double x3_lo = store(wide(-0.5) * wide(r));
    const double x3_hi = store(wide(0.5) * wide(r));
    lc_szer(f1, f2, x3_lo, x3_hi, l3, c3);
}
