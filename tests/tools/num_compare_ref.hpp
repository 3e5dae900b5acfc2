// The two sides of num_compare meet here, in plain types only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// What the scan of a text found and the value it stores, positions as
// offsets into the text.
struct Scan {
    std::size_t length = 0;
    bool negative = false;
    std::uint64_t head = 0;
    std::int64_t head_exp = 0;
    bool tail = false;
    std::int64_t top = 0;
    std::size_t int_at = 0;
    std::size_t int_size = 0;
    std::size_t frac_at = 0;
    std::size_t frac_size = 0;
    std::int64_t exp10 = 0;
    bool stored = false;
    double value = 12345.0; // left alone when nothing is stored
};

// A value of the extended format, field by field: kind 0 zero, 1 finite, 2
// infinity, 3 NaN.
struct Wide {
    int kind = 0;
    bool negative = false;
    std::int32_t exp = 0;
    std::uint64_t sig = 0;
};

namespace ref {

// a + b, a - b, a * b, a / b for op 0 to 3, and the double a stores to (4).
Wide operate(int op, const Wide& a, const Wide& b, double& stored);

// The fault record since the last call, cleared.
unsigned take_faults();
Scan scan(std::string_view text);
std::size_t format(double v, char* out);
double scale(double v, double factor);
// 0 fdp, 1 fgp, 2 lc_szer, 3 lc_rown, 4 fsp: in[] the arguments, out[] the results.
void elements(int which, const double* in, double* out);

} // namespace ref
