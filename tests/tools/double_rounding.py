#!/usr/bin/env python3
"""Prints entries that the number reader rounds twice to another double.

The reader converts the decimal text to the extended format (a 64-bit
significand, rounding to nearest even) and that to double. The two roundings
differ from one straight to double where the text lies just beside the midpoint
between two doubles, within half a unit of the extended format: the first
rounding lands on the midpoint, and the second rounds it to the even neighbour,
which is on the far side. For a few values a user might type, this finds the
shortest such text and prints it with both results, as rows for
tests/num/decimal_test.cpp. Exact rational arithmetic only; no modules needed.
"""
from fractions import Fraction
import math


def round_to_bits(x, bits):
    """x > 0 rounded to `bits` significant bits, to nearest, ties to even."""
    e = math.floor(math.log2(x))
    while Fraction(2) ** e > x:
        e -= 1
    while Fraction(2) ** (e + 1) <= x:
        e += 1
    unit = Fraction(2) ** (e - bits + 1)
    q, rest = divmod(x, unit)
    if rest * 2 > unit or (rest * 2 == unit and q % 2 == 1):
        q += 1
    return q * unit


def shortest_decimal_in(low, high):
    """The decimal with the fewest significant digits strictly between low and high."""
    for digits in range(1, 800):
        scale = Fraction(10) ** (digits - 1 - math.floor(math.log10(low)))
        candidate = Fraction(math.floor(low * scale) + 1) / scale
        if low < candidate < high:
            return candidate
    raise ValueError("no decimal found")


def as_text(x):
    """The exact decimal text of a fraction whose denominator is a power of 10."""
    digits = 0
    while (x * 10 ** digits).denominator != 1:
        digits += 1
    whole = x * 10 ** digits
    text = str(whole.numerator).rjust(digits + 1, "0")
    return text[:-digits] + "." + text[-digits:] if digits else text


def entry_near(value):
    d = Fraction(value)
    unit = Fraction(2) ** (math.frexp(value)[1] - 53)  # the spacing of doubles at value
    midpoint = d + unit / 2
    half_extended_unit = unit / 2 ** 12
    # The even neighbour is where the midpoint goes; the text lies on the other side.
    even_is_below = (d / unit) % 2 == 0
    if even_is_below:
        x = shortest_decimal_in(midpoint, midpoint + half_extended_unit)
    else:
        x = shortest_decimal_in(midpoint - half_extended_unit, midpoint)
    twice = round_to_bits(round_to_bits(x, 64), 53)
    once = round_to_bits(x, 53)
    assert twice != once
    return as_text(x), float(twice), float(once)


def main():
    for value in (1.0, 8.0, 1000.0, 4.7):
        text, twice, once = entry_near(value)
        print('{"%s", %s}, // straight to double: %s' % (text, twice.hex(), once.hex()))


if __name__ == "__main__":
    main()
