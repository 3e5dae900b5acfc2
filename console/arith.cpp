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

constexpr int fault_flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Ends the program if a fault flag is raised since the last clear. Nothing is
// cleared: a raised fault never returns, and the rounding and underflow flags
// left standing are never asked for. (Clearing costs a save and a reload of
// the whole x87 environment, several times dearer than the test.)
void fp_check()
{
    const int raised = std::fetestexcept(fault_flags);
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
    // Only a fault flag can matter to the checks that follow, and one is
    // rarely standing (an entry beyond the double range leaves overflow).
    if (std::fetestexcept(fault_flags) != 0) {
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}
