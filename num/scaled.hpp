// A double scaled for display: one product rounded once to double.
#pragma once

namespace num {

// v * factor rounded once to double, as the double arithmetic gives it, then
// the fault record checked as by store() (num/extended.hpp).
double scaled(double v, double factor);

} // namespace num
