#include "console/arith.hpp"

#include "console/terminal.hpp"

#include <cfenv>

#include <string>

namespace {

// The two-line report on the error output and exit status 3.
[[noreturn]] void fp_fault(const char* what)
{
    const std::string report =
        std::string("Floating point error: ") + what + ".\nAbnormal program termination\n";
    die(3, report);
}

// Ends the program if a fault flag is raised since the last clear; clears them.
void fp_check()
{
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    std::feclearexcept(FE_ALL_EXCEPT);
    if ((raised & FE_INVALID) != 0) {
        fp_fault("Domain");
    }
    if ((raised & FE_DIVBYZERO) != 0) {
        fp_fault("Divide by 0");
    }
    if ((raised & FE_OVERFLOW) != 0) {
        fp_fault("Overflow");
    }
}

} // namespace

// These functions live in their own translation unit on purpose: the compiler
// cannot move the arithmetic of a caller past the flag test inside them.

double store(const extended& x)
{
    volatile double stored = to_double(x);
    fp_check();
    return stored;
}

double scaled(double v, double factor)
{
    volatile double product = v * factor;
    fp_check();
    return product;
}

void fp_clear()
{
    std::feclearexcept(FE_ALL_EXCEPT);
}
