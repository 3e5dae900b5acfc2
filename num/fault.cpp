/*
 * Keeps one set of fault bits for the whole program: recording adds to it, and a check hands one
 * fault from it to the installed handler.
 */
#include "num/fault.hpp"

#include <initializer_list>

namespace num {

namespace {

fault_handler handler = nullptr;

} // namespace

unsigned fault_detail::recorded = 0;

void set_fault_handler(fault_handler h)
{
    handler = h;
}

unsigned recorded_faults()
{
    return fault_detail::recorded;
}

void record_fault(fault f)
{
    fault_detail::recorded |= static_cast<unsigned>(f);
}

void clear_faults()
{
    fault_detail::recorded = 0;
}

void fault_detail::report()
{
    if (handler == nullptr) {
        return;
    }
    const unsigned faults = recorded;
    // Cleared before the call, because a handler that throws never comes back here. With faults =
    // 6, divide_by_zero is reported and the overflow is dropped.
    recorded = 0;
    for (const fault f : {fault::invalid, fault::divide_by_zero, fault::overflow}) {
        if ((faults & static_cast<unsigned>(f)) != 0) {
            handler(f);
            return;
        }
    }
}

} // namespace num
