// Floating-point services: values are rounded to double where they are stored,
// and an invalid operation, a division by zero or an overflow of a stored double
// ends the program. Underflow and rounding pass silently.
#pragma once

#include "calc/extended.hpp"

// Rounds an extended-precision result to double, then ends the program if the
// arithmetic since the last check raised a fault.
double store(const extended& x);

// The product v * factor rounded once to double, checked like store().
double scaled(double v, double factor);

// A computation starts here with no fault flag standing, so the faults it
// reports are its own.
void fp_clear();
