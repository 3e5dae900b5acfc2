#include "calc/elements.hpp"

#include "num/bits.hpp"
#include "num/extended.hpp"

// Every intermediate is held in the extended format (a 64-bit significand, in
// software, so the same on every processor) and rounded to double only where a
// value is stored. The multiples of pi are the doubles nearest to the true
// multiples, and each expression is evaluated in the order written; both fix
// the last bits of the results. store() rounds a value to double and hands a
// fault recorded on the way to the program's fault handler.

#include <optional>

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

namespace {

// The terms of the two frequencies that the branch formulas share, each
// computed where a formula first needs it and then kept: a fault in one is
// then recorded before the same stored value as when every formula computes
// its own.
class Band {
  public:
    Band(double f1, double f2) : f1_(wide(f1)), f2_(wide(f2)) {}

    const extended& f1() const { return f1_; }
    const extended& f2() const { return f2_; }

    // ((f1 + f2) 2 pi) (f1 - f2)
    const extended& series_l_divisor()
    {
        if (!series_l_divisor_) {
            series_l_divisor_ = (sum() * wide(two_pi)) * difference();
        }
        return *series_l_divisor_;
    }

    // (f1 + f2) (f1 - f2)
    const extended& parallel_l_dividend()
    {
        if (!parallel_l_dividend_) {
            parallel_l_dividend_ = sum() * difference();
        }
        return *parallel_l_dividend_;
    }

    // f1^2 - f2^2
    const extended& squares_difference()
    {
        if (!squares_difference_) {
            squares_difference_ = square(f1_) - square(f2_);
        }
        return *squares_difference_;
    }

    // (2 pi f1) f2
    const extended& product_2pi()
    {
        if (!product_2pi_) {
            product_2pi_ = (wide(two_pi) * f1_) * f2_;
        }
        return *product_2pi_;
    }

  private:
    const extended& sum()
    {
        if (!sum_) {
            sum_ = f1_ + f2_;
        }
        return *sum_;
    }

    const extended& difference()
    {
        if (!difference_) {
            difference_ = f1_ - f2_;
        }
        return *difference_;
    }

    extended f1_;
    extended f2_;
    std::optional<extended> sum_;
    std::optional<extended> difference_;
    std::optional<extended> series_l_divisor_;
    std::optional<extended> parallel_l_dividend_;
    std::optional<extended> squares_difference_;
    std::optional<extended> product_2pi_;
};

// x2 is -x1, bit for bit: then x1 f1 - x2 f2 and x1 f2 - x2 f1 are both
// x1 f1 + x1 f2, as a product's sign is the sign of its factors alone and a
// sum does not depend on the order of its terms, so the second is the first.
bool opposite(double x1, double x2)
{
    return num::double_bits(x1) == num::double_bits(-x2); // +0 and +0 are not
}

// From X = wL - 1/(wC) at both frequencies: w x = w^2 L - 1/C, and subtracting
// the two equations removes one unknown at a time.
void series_branch(Band& band, double x1, double x2, double& l, double& c)
{
    const bool opposed = opposite(x1, x2);
    const extended a = wide(x1);
    const extended b = wide(x2);
    const extended direct = a * band.f1() - b * band.f2();
    l = store(direct / band.series_l_divisor());
    // x1 f2 - x2 f1
    const extended crossed = opposed ? direct : a * band.f2() - b * band.f1();
    c = store(band.squares_difference() / (crossed * band.product_2pi()));
}

// The series solution with L and C, and reactance and susceptance, exchanged:
// the branch needs the susceptance -1/x at each frequency (opposite ones for
// opposite reactances).
void parallel_branch(Band& band, double x1, double x2, double& l, double& c)
{
    const bool opposed = opposite(x1, x2);
    const double b1 = store(wide(-1.0) / wide(x1));
    const double b2 = opposed ? -b1 : store(wide(-1.0) / wide(x2));
    const extended a = wide(b1);
    const extended b = wide(b2);
    // b1 f2 - b2 f1
    const extended crossed = a * band.f2() - b * band.f1();
    l = store(band.parallel_l_dividend() / (crossed * band.product_2pi()));
    // b1 f1 - b2 f2
    const extended direct = opposed ? crossed : a * band.f1() - b * band.f2();
    c = store(direct / (band.squares_difference() * wide(two_pi)));
}

} // namespace

void lc_szer(double f1, double f2, double x1, double x2, double& l, double& c)
{
    Band band(f1, f2);
    series_branch(band, x1, x2, l, c);
}

void lc_rown(double f1, double f2, double x1, double x2, double& l, double& c)
{
    Band band(f1, f2);
    parallel_branch(band, x1, x2, l, c);
}

// The low-pass to band-pass transformation: each branch has at f2 the
// reactance of the matching low-pass element at its cut-off and at f1 the
// opposite one, so all three resonate at the geometric mean of f1 and f2. The
// three branches share the terms of the two frequencies, and each high
// reactance is its low one negated, as the product with the opposite factor
// rounds to.
void fsp(double f1, double f2, double r, double& l1, double& c1, double& l2, double& c2, double& l3,
         double& c3)
{
    // The normalised Butterworth values 1.5, 0.75 (as the shunt reactance) and
    // 0.5, from the source to the load.
    Band band(f1, f2);
    const double x1_lo = store(wide(-1.5) * wide(r));
    series_branch(band, x1_lo, -x1_lo, l1, c1);
    const double x2_lo = store(wide(0.75) * wide(r));
    parallel_branch(band, x2_lo, -x2_lo, l2, c2);
    const double x3_lo = store(wide(-0.5) * wide(r));
    series_branch(band, x3_lo, -x3_lo, l3, c3);
}
