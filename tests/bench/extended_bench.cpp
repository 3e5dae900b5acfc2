// What the extended format in software costs per design, against the same
// band-pass formulas in the processor's long double and against one write()
// of a result line, the program's unit of output. Prints times and ratios; it
// checks nothing and is no test.
//
//   build/tests/extended_bench [designs]

#include "calc/elements.hpp"

#include <unistd.h>

#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>

namespace {

using ld = long double;

// A stored value as a hardware version of the element functions would store
// it: rounded to double, then the processor's fault flags tested and cleared.
double checked(ld x)
{
    volatile double stored = static_cast<double>(x);
    if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) {
        std::abort();
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    return stored;
}

// The band-pass formulas of calc/elements.cpp in long double, with the same
// fault checks.
void lc_szer_hw(double f1, double f2, double x1, double x2, double& l, double& c)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    const ld two_pi = 6.283185307179586;
    l = checked((ld{x1} * f1 - ld{x2} * f2) / (((ld{f1} + f2) * two_pi) * (ld{f1} - f2)));
    const ld f1_sq = std::pow(ld{f1}, 2.0L);
    const ld f2_sq = std::pow(ld{f2}, 2.0L);
    c = checked((f1_sq - f2_sq) / ((ld{x1} * f2 - ld{x2} * f1) * ((two_pi * f1) * f2)));
}

void lc_rown_hw(double f1, double f2, double x1, double x2, double& l, double& c)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    const ld two_pi = 6.283185307179586;
    const double b1 = checked(-1.0L / x1);
    const double b2 = checked(-1.0L / x2);
    l = checked(((ld{f1} + f2) * (ld{f1} - f2)) /
                ((ld{b1} * f2 - ld{b2} * f1) * ((two_pi * f1) * f2)));
    const ld f1_sq = std::pow(ld{f1}, 2.0L);
    const ld f2_sq = std::pow(ld{f2}, 2.0L);
    c = checked((ld{b1} * f1 - ld{b2} * f2) / ((f1_sq - f2_sq) * two_pi));
}

void fsp_hw(double f1, double f2, double r, double* v)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    lc_szer_hw(f1, f2, checked(-1.5L * r), checked(1.5L * r), v[0], v[1]);
    lc_rown_hw(f1, f2, checked(0.75L * r), checked(-0.75L * r), v[2], v[3]);
    lc_szer_hw(f1, f2, checked(-0.5L * r), checked(0.5L * r), v[4], v[5]);
}

template <typename F> double seconds(F f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const long designs = argc > 1 ? std::atol(argv[1]) : 200000;
    volatile double sink = 0;
    double v[6];
    const double soft = seconds([&] {
        for (long i = 0; i < designs; ++i) {
            const double f1 = 100.0 + checked(i % 1000);
            fsp(f1, f1 * 1.5, 8.0, v[0], v[1], v[2], v[3], v[4], v[5]);
            sink = sink + v[1];
        }
    });
    const double hard = seconds([&] {
        for (long i = 0; i < designs; ++i) {
            const double f1 = 100.0 + checked(i % 1000);
            fsp_hw(f1, f1 * 1.5, 8.0, v);
            sink = sink + v[1];
        }
    });
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0) {
        std::perror("/dev/null");
        return 1;
    }
    static const char line[] = "          C1 = 26.5258 uF\n";
    const double writes = seconds([&] {
        for (long i = 0; i < designs; ++i) {
            if (write(null, line, sizeof line - 1) < 0) {
                std::perror("write");
                std::exit(1);
            }
        }
    });
    close(null);
    const double per_soft = soft / checked(designs) * 1e9;
    const double per_hard = hard / checked(designs) * 1e9;
    const double per_write = writes / checked(designs) * 1e9;
    std::printf("band-pass design, extended format in software: %8.1f ns\n", per_soft);
    std::printf("band-pass design, long double of the processor: %7.1f ns\n", per_hard);
    std::printf("one write() of a result line to /dev/null:     %8.1f ns\n", per_write);
    std::printf("software / long double: %.2f\n", per_soft / per_hard);
    // A band-pass report is 17 lines, one write() each.
    std::printf("added per design / one write(): %.2f; per report line / its write(): %.3f\n",
                (per_soft - per_hard) / per_write, (per_soft - per_hard) / 17 / per_write);
    return 0;
}
