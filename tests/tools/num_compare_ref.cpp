// The reference side of num_compare: the element functions, the reader, the
// formatter and the scaling of an older tree, compiled against that tree's own
// headers (its functions are in the global namespace; the element functions are
// renamed by the build to ref_*), behind plain functions.
#include "calc/elements.hpp"
#include "num/decimal.hpp"
#include "num/extended.hpp"
#include "num/fault.hpp"
#include "num/format.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "num_compare_ref.hpp"

namespace ref {

unsigned take_faults()
{
    const unsigned f = recorded_faults();
    clear_faults();
    return f;
}

Scan scan(std::string_view text)
{
    const decimal d = scan_decimal(text);
    Scan s;
    s.length = d.length;
    s.negative = d.negative;
    s.head = d.head;
    s.head_exp = d.head_exp;
    s.tail = d.tail;
    s.top = d.top;
    s.int_at = d.int_part.empty() ? 0 : static_cast<std::size_t>(d.int_part.data() - text.data());
    s.int_size = d.int_part.size();
    s.frac_at =
        d.frac_part.empty() ? 0 : static_cast<std::size_t>(d.frac_part.data() - text.data());
    s.frac_size = d.frac_part.size();
    s.exp10 = d.exp10;
    s.stored = d.length != 0 && decimal_to_double(d, s.value);
    return s;
}

namespace {

extended from(const Wide& w)
{
    extended x;
    using k = extended::kind;
    x.k = w.kind == 0 ? k::zero : w.kind == 1 ? k::finite : w.kind == 2 ? k::inf : k::nan;
    x.negative = w.negative;
    x.exp = w.exp;
    x.sig = w.sig;
    return x;
}

} // namespace

Wide operate(int op, const Wide& a, const Wide& b, double& stored)
{
    using k = extended::kind;
    const extended x = from(a);
    const extended y = from(b);
    const extended r = op == 0 ? x + y : op == 1 ? x - y : op == 2 ? x * y : x / y;
    stored = to_double(x);
    const int kind = r.k == k::zero ? 0 : r.k == k::finite ? 1 : r.k == k::inf ? 2 : 3;
    return {kind, r.negative, r.exp, r.sig};
}

std::size_t format(double v, char* out)
{
    return static_cast<std::size_t>(format_number(v, out) - out);
}

double scale(double v, double factor)
{
    return scaled(v, factor);
}

void elements(int which, const double* in, double* out)
{
    switch (which) {
    case 0: ref_fdp(in[0], in[1], out[0], out[1], out[2]); break;
    case 1: ref_fgp(in[0], in[1], out[0], out[1], out[2]); break;
    case 2: ref_lc_szer(in[0], in[1], in[2], in[3], out[0], out[1]); break;
    case 3: ref_lc_rown(in[0], in[1], in[2], in[3], out[0], out[1]); break;
    default: ref_fsp(in[0], in[1], in[2], out[0], out[1], out[2], out[3], out[4], out[5]); break;
    }
}

} // namespace ref
