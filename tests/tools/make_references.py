#!/usr/bin/env python3
"""Writes tests/calc/reference_cases.inc: element values for a table of designs.

For every design it records
  * the bits the program must produce: the formulas evaluated step by step with
    each intermediate rounded to a 64-bit significand (x87 extended, round to
    nearest even) and each stored value rounded to double;
  * the six-digit display values of the exact results (500-bit arithmetic), which
    no rounding of the intermediates may change.
It also evaluates the same steps in plain doubles and reports where those give
other bits or other display digits, so that the table is known to tell the two
apart. And for each other order of evaluation in ORDERS (a product of three
factors grouped the other way, a quotient regrouped, a band-pass branch given its
frequencies the other way round), which changes the extended result by about a unit in its last place
and the stored double only rarely, it adds the first of a fixed series of random
designs whose stored bits that order changes, unless the table has one already;
each order's series is its own, seeded from its name.
For each quotient regrouped in a low-pass or high-pass element it also looks for
a design whose printed digits that order changes (one whose exact value lies
near a halfway point of the six digits) and adds the first it finds; there the
table holds the program's digits, which are then not those of the exact result.
Needs mpmath; run it from the repository's top folder (a few minutes).
"""
import math
import random

from mpmath import mp, mpf

PI = 3.141592653589793
TWO_PI = 6.283185307179586
THREE_PI = 9.42477796076938
FOUR_PI = 12.566370614359172
EIGHT_PI = 25.132741228718345


class Ext:
    """Arithmetic with every result rounded to `bits` (None: plain float)."""

    def __init__(self, bits):
        self.bits = bits

    def v(self, x):
        return x if self.bits is None else mpf(x)

    def op(self, f):
        if self.bits is None:
            return f()
        with mp.workprec(self.bits):
            return +f()

    def store(self, x):
        if self.bits is None:
            return x
        with mp.workprec(53):
            return float(+x)


def mul(a, x, y):
    return a.op(lambda: a.v(x) * a.v(y))


def add(a, x, y):
    return a.op(lambda: a.v(x) + a.v(y))


def sub(a, x, y):
    return a.op(lambda: a.v(x) - a.v(y))


def div(a, x, y):
    return a.op(lambda: a.v(x) / a.v(y))


def prod3(a, x, y, z, regrouped):
    """(x * y) * z as written, or x * (y * z) for a regrouped order."""
    return mul(a, x, mul(a, y, z)) if regrouped else mul(a, mul(a, x, y), z)


def quot(a, n, x, y, regrouped):
    """n / (x * y) as written, or (n / x) / y for a regrouped order."""
    return div(a, div(a, n, x), y) if regrouped else div(a, n, mul(a, x, y))


def scaled_quot(a, k, n, x, y, alt, name):
    """(k * n) / (x * y) as written; k * (n / (x * y)) for `name *`, and
    ((k * n) / x) / y for `name /`."""
    if name + " *" in alt:
        return mul(a, k, div(a, n, mul(a, x, y)))
    return quot(a, mul(a, k, n), x, y, name + " /" in alt)


# `alt` names the departures from the written order to evaluate instead (see
# ORDERS); the empty set is the program's order.

def fdp(a, f, r, alt=frozenset()):
    l1 = a.store(scaled_quot(a, 3, r, FOUR_PI, f, alt, "fdp l1"))
    if "fdp c /" in alt:
        c = a.store(div(a, div(a, 2, mul(a, THREE_PI, f)), r))
    else:
        c = a.store(div(a, 2, prod3(a, THREE_PI, f, r, "fdp c" in alt)))
    l2 = a.store(quot(a, r, FOUR_PI, f, "fdp l2 /" in alt))
    return [l1, c, l2]


def fgp(a, f, r, alt=frozenset()):
    if "fgp c1 /" in alt:
        c1 = a.store(div(a, div(a, 1, mul(a, THREE_PI, f)), r))
    else:
        c1 = a.store(div(a, 1, prod3(a, THREE_PI, f, r, "fgp c1" in alt)))
    l = a.store(scaled_quot(a, 3, r, EIGHT_PI, f, alt, "fgp l"))
    if "fgp c2 /" in alt:
        c2 = a.store(div(a, div(a, 1, mul(a, PI, f)), r))
    else:
        c2 = a.store(div(a, 1, prod3(a, PI, f, r, "fgp c2" in alt)))
    return [c1, l, c2]


def lc_szer(a, f1, f2, x1, x2, alt=frozenset()):
    num = sub(a, mul(a, x1, f1), mul(a, x2, f2))
    if "lc_szer l /" in alt:
        l = a.store(div(a, div(a, num, mul(a, add(a, f1, f2), TWO_PI)), sub(a, f1, f2)))
    else:
        den = prod3(a, add(a, f1, f2), TWO_PI, sub(a, f1, f2), "lc_szer l" in alt)
        l = a.store(div(a, num, den))
    s1 = mul(a, f1, f1)
    s2 = mul(a, f2, f2)
    c = a.store(quot(a, sub(a, s1, s2), sub(a, mul(a, x1, f2), mul(a, x2, f1)),
                     prod3(a, TWO_PI, f1, f2, "lc_szer c" in alt), "lc_szer c /" in alt))
    return [l, c]


def lc_rown(a, f1, f2, x1, x2, alt=frozenset()):
    b1 = a.store(div(a, -1.0, x1))
    b2 = a.store(div(a, -1.0, x2))
    l = a.store(scaled_quot(a, add(a, f1, f2), sub(a, f1, f2),
                            sub(a, mul(a, b1, f2), mul(a, b2, f1)),
                            prod3(a, TWO_PI, f1, f2, "lc_rown l" in alt), alt, "lc_rown l"))
    s1 = mul(a, f1, f1)
    s2 = mul(a, f2, f2)
    c = a.store(quot(a, sub(a, mul(a, b1, f1), mul(a, b2, f2)), sub(a, s1, s2), TWO_PI,
                     "lc_rown c /" in alt))
    return [l, c]


def fsp(a, f1, f2, r, alt=frozenset()):
    x = [a.store(mul(a, k, r)) for k in (-1.5, 1.5, 0.75, -0.75, -0.5, 0.5)]
    out = []
    for n, branch in ((1, lc_szer), (2, lc_rown), (3, lc_szer)):
        lo, hi = x[2 * n - 2], x[2 * n - 1]
        if "fsp swap %d" % n in alt:
            out += branch(a, f2, f1, hi, lo, alt)  # the same branch, its pairs swapped
        else:
            out += branch(a, f1, f2, lo, hi, alt)
    return out


# Orders of evaluation that are the same in exact arithmetic and differ from
# the program's only in the rounding of the intermediates: each product of
# three factors grouped the other way, each quotient by a product divided by
# its factors one after the other (and a factor of its dividend taken out of
# the quotient), and each band-pass branch given its two frequency-reactance
# pairs the other way round. For each one, the table must
# hold a design whose stored bits it changes.
ORDERS = {
    "fdp c": ("fdp", "the low-pass c with 3pi * (f * r)"),
    "fgp c1": ("fgp", "the high-pass c1 with 3pi * (f * r)"),
    "fgp c2": ("fgp", "the high-pass c2 with pi * (f * r)"),
    "lc_szer l": ("fsp", "the series branches' l with (f1 + f2) * (2pi * (f1 - f2))"),
    "lc_szer c": ("fsp", "the series branches' c with 2pi * (f1 * f2)"),
    "lc_rown l": ("fsp", "the parallel branch's l with 2pi * (f1 * f2)"),
    "fsp swap 1": ("fsp", "the first branch given the upper frequency first"),
    "fsp swap 2": ("fsp", "the second branch given the upper frequency first"),
    "fsp swap 3": ("fsp", "the third branch given the upper frequency first"),
    "fdp l1 /": ("fdp", "the low-pass l1 as ((3 * r) / 4pi) / f"),
    "fdp l1 *": ("fdp", "the low-pass l1 as 3 * (r / (4pi * f))"),
    "fdp c /": ("fdp", "the low-pass c as (2 / (3pi * f)) / r"),
    "fdp l2 /": ("fdp", "the low-pass l2 as (r / 4pi) / f"),
    "fgp c1 /": ("fgp", "the high-pass c1 as (1 / (3pi * f)) / r"),
    "fgp l /": ("fgp", "the high-pass l as ((3 * r) / 8pi) / f"),
    "fgp l *": ("fgp", "the high-pass l as 3 * (r / (8pi * f))"),
    "fgp c2 /": ("fgp", "the high-pass c2 as (1 / (pi * f)) / r"),
    "lc_szer l /": ("fsp", "the series branches' l divided by (f1 + f2) * 2pi, then by f1 - f2"),
    "lc_szer c /": ("fsp", "the series branches' c divided by its reactance term, then by 2pi f1 f2"),
    "lc_rown l /": ("fsp", "the parallel branch's l divided by its susceptance term, then by 2pi f1 f2"),
    "lc_rown l *": ("fsp", "the parallel branch's l as (f1 + f2) * ((f1 - f2) / its denominator)"),
    "lc_rown c /": ("fsp", "the parallel branch's c divided by f1^2 - f2^2, then by 2pi"),
}
FUNCTIONS = {"fdp": fdp, "fgp": fgp, "fsp": fsp}


LOWPASS = [(1000.0, 8.0), (20.0, 2.0), (20000.0, 16.0), (3000.0, 4.0), (123.456, 6.5),
           (2500.0, 3.3), (0.001, 1000.0), (1e6, 0.1)]
HIGHPASS = [(3000.0, 8.0), (20.0, 2.0), (20000.0, 16.0), (80.0, 4.0), (2500.0, 6.0),
            (777.7, 12.0), (0.001, 1000.0), (1e6, 0.1)]
BANDPASS = [(500.0, 4000.0, 8.0), (20.0, 20000.0, 8.0), (1000.0, 1200.0, 4.0),
            (100.0, 10000.0, 16.0), (2000.0, 2400.0, 2.0), (300.0, 3300.0, 6.0),
            (1000.0, 1000.001, 8.0), (1000.0, 1000.000000001, 8.0)]
INDUCTOR = {"fdp": [True, False, True], "fgp": [False, True, False],
            "fsp": [True, False, True, False, True, False]}


def display(x, inductor):
    """Six-digit display value, as the program prints it, of an exact result."""
    with mp.workprec(500):
        shown = x * (1000 if inductor else 1000000)
    return "%.6g" % float(shown)


def display_of_double(x, inductor):
    return "%.6g" % (x * (1000.0 if inductor else 1000000.0))


def random_design(rng, name):
    """A design as a user might enter it: cut-offs from 20 Hz to 20 kHz, a load
    from 2 to 16 ohm, each with six significant digits."""
    def six(x):
        return float("%.6g" % x)
    def frequency():
        return six(10 ** rng.uniform(math.log10(20), math.log10(20000)))
    f1 = frequency()
    r = six(rng.uniform(2, 16))
    if name != "fsp":
        return (f1, r)
    f2 = frequency()
    return (min(f1, f2), max(f1, f2), r) if f1 != f2 else random_design(rng, name)


def tells_apart(order, name, args):
    """Whether evaluating in `order` instead of the written order changes a stored bit."""
    fn = FUNCTIONS[name]
    return fn(Ext(64), *args) != fn(Ext(64), *args, alt=frozenset([order]))


def printed(name, values):
    return [display_of_double(x, ind) for x, ind in zip(values, INDUCTOR[name])]


def prints_apart(order, name, args):
    """Whether evaluating in `order` changes a printed value."""
    fn = FUNCTIONS[name]
    return printed(name, fn(Ext(64), *args)) != printed(name, fn(Ext(64), *args,
                                                                 alt=frozenset([order])))


ELEMENTS = {"fdp": ["l1", "c", "l2"], "fgp": ["c1", "l", "c2"]}


def digit_design(rng, order, name):
    """A low-pass or high-pass design whose printed value of the element `order`
    regroups is another with that order: a cut-off of three digits, and the load
    within a few units in the last place of one that puts the exact value on a
    halfway point of the six printed digits. None when 20,000 tries find none."""
    fn = FUNCTIONS[name]
    idx = ELEMENTS[name].index(order.split()[1])
    inductor = INDUCTOR[name][idx]
    scale = 1000 if inductor else 1000000
    for tries in range(1, 20001):
        f = float("%.3g" % 10 ** rng.uniform(math.log10(20), math.log10(20000)))
        with mp.workprec(500):
            # An inductor grows with the load, a capacitor with its inverse.
            unit = fn(Ext(500), f, 1.0)[idx] * scale
            v = unit * rng.uniform(2, 16) if inductor else unit / rng.uniform(2, 16)
            step = mpf(10) ** (int(mp.floor(mp.log10(v))) - 5)
            half = (mp.floor(v / step) + mpf(0.5)) * step
            r0 = float(half / unit if inductor else unit / half)
        r = math.nextafter(math.nextafter(r0, 0), 0)
        for _ in range(5):
            if prints_apart(order, name, (f, r)):
                return (f, r), tries
            r = math.nextafter(r, math.inf)
    return None, 20000


def main():
    out = ["// Generated by tests/tools/make_references.py; do not edit by hand.",
           "// {function, {f1, f2, r}, the program's bits, display values of the exact results",
           "// (the program's own where a comment says they differ)}"]
    differ_bits = 0
    differ_digits = []
    total = 0
    designs = [(name, args) for name, cases in (("fdp", LOWPASS), ("fgp", HIGHPASS),
                                                ("fsp", BANDPASS)) for args in cases]
    # For each order that no design so far tells apart from the written one,
    # the first random design that does (the same ones on every run). Each
    # search draws from a generator of its own, seeded from its name, so that
    # an order or a section added to the tables adds its rows and changes none
    # of the others.
    found = []
    for order, (name, _) in ORDERS.items():
        if any(tells_apart(order, n, args) for n, args in designs):
            continue
        rng = random.Random("bits " + order)
        for tries in range(1, 1000001):
            args = random_design(rng, name)
            if tells_apart(order, name, args):
                break
        else:
            raise SystemExit("no design tells apart " + order)
        print("%s: %s%s, after %d random designs" % (order, name, args, tries))
        designs.append((name, args))
        found.append(((name, args), order))
    # For each quotient regrouped in a low-pass or high-pass element, likewise a
    # design whose printed digits it changes, where one is found: there the
    # program's digits are not always those of the exact result, and the table
    # holds the program's.
    digit_rows = {}
    digit_orders = []
    for order, (name, _) in ORDERS.items():
        if name not in ELEMENTS or not order.endswith((" /", " *")):
            continue
        if any(prints_apart(order, n, args) for n, args in designs if n == name):
            print("%s digits: a design of the table tells it apart" % order)
            digit_orders.append(order)
            continue
        args, tries = digit_design(random.Random("digits " + order), order, name)
        if args is None:
            print("%s: no design found that changes the printed digits" % order)
            continue
        print("%s digits: %s%s, after %d tries" % (order, name, args, tries))
        designs.append((name, args))
        digit_rows[(name, args)] = order
        digit_orders.append(order)
    comments = dict(found)
    for name, args in designs:
        fn = FUNCTIONS[name]
        ext = fn(Ext(64), *args)
        exact = fn(Ext(500), *args)
        plain = fn(Ext(None), *args)
        shown = [display(mpf(x), ind) for x, ind in zip(exact, INDUCTOR[name])]
        mine = printed(name, ext)
        dbl = printed(name, plain)
        if (name, args) in digit_rows:
            shown = mine
        else:
            assert mine == shown, (name, args, mine, shown)
        total += len(ext)
        differ_bits += sum(1 for x, y in zip(ext, plain) if x != y)
        for i, (s, d) in enumerate(zip(shown, dbl)):
            if s != d:
                differ_digits.append((name, args, i, s, d))
        if (name, args) in comments:
            out.append("// Other bits with %s:" % ORDERS[comments[(name, args)]][1])
        if (name, args) in digit_rows:
            other = printed(name, fn(Ext(64), *args, alt=frozenset([digit_rows[(name, args)]])))
            out.append("// Other printed digits with %s (%s; the exact result: %s):" % (
                ORDERS[digit_rows[(name, args)]][1], ", ".join(other),
                ", ".join(display(mpf(x), ind) for x, ind in zip(exact, INDUCTOR[name]))))
        # {f1, f2, r}, with f2 = 0 where the section has one cut-off
        ins = list(args) if len(args) == 3 else [args[0], 0.0, args[1]]
        out.append("{\"%s\", {%s}, {%s}, {%s}}," % (
            name, ", ".join(float(x).hex() for x in ins),
            ", ".join(float(x).hex() for x in ext),
            ", ".join('"%s"' % s for s in shown)))
    for order in ORDERS:
        assert any(tells_apart(order, n, args) for n, args in designs), order
    for order in digit_orders:
        assert any(prints_apart(order, n, args) for n, args in designs), order
    with open("tests/calc/reference_cases.inc", "w") as f:
        f.write("\n".join(out) + "\n")
    print("%d values; with double intermediates %d differ in their bits" % (total, differ_bits))
    for d in differ_digits:
        print("double intermediates change the display:", d)


if __name__ == "__main__":
    main()
