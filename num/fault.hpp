// The fault record of the arithmetic. The operations of the extended format
// and its rounding to double record an invalid operation, a division by zero
// and an overflow here, as a processor raises its exception flags; underflow
// and rounding are no faults. A check reads the record and hands a fault to
// the handler the program installed.
#pragma once

#include <cstdint>

namespace num {

enum class fault : std::uint8_t {
    invalid = 1,        // 0 / 0, inf - inf, 0 * inf, inf / inf
    divide_by_zero = 2, // a finite nonzero value divided by zero
    overflow = 4,       // a result beyond the range of its format
};

// What a fault does. It must not return: it ends the program or throws.
using fault_handler = void (*)(fault);

// Installs the handler; once, before any arithmetic. The last one counts.
void set_fault_handler(fault_handler handler);

// The faults recorded since the last check, as a set of fault bits.
unsigned recorded_faults();

void record_fault(fault f);

void clear_faults();

namespace fault_detail {
extern unsigned recorded;
void report();
} // namespace fault_detail

// When a fault is recorded: clears the record and calls the handler with the
// first of invalid, divide_by_zero and overflow that is among the recorded
// ones. Without a handler the record stays as it is and the check returns.
inline void check_faults()
{
    if (fault_detail::recorded != 0) {
        fault_detail::report();
    }
}

} // namespace num
