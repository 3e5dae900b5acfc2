// The page beside the screen: each design as numbers (platform::tell_design).
#include "console/console.hpp"
#include "console/platform.hpp"

void report_design(char section, const std::span<const double>& entries,
                   const std::span<const double>& values)
{
    platform::tell_design(section, entries.data(), entries.size(), values.data(), values.size());
}
