// Floating-point services: values are rounded to double where they are stored,
// and an invalid operation, a division by zero or an overflow of a stored double
// ends the program. Underflow and rounding pass silently.
#pragma once

// Rounds an extended-precision result to double, then ends the program if the
// arithmetic since the last check raised a fault.
double store(long double x);

// The product v * factor rounded once to double, checked like store().
double scaled(double v, double factor);

// Ends the program if a fault flag is raised; clears all flags.
void fp_check();

// Clears all flags, for code whose own exceptions are expected (number input).
void fp_clear();

// The two-line report on the error output and exit status 3. `what` is
// "Domain", "Divide by 0" or "Overflow".
[[noreturn]] void fp_fault(const char* what);
