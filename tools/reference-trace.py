#!/usr/bin/env python3
"""An independent model of the three programs in exact rational arithmetic.

It prints the WorldPutPixel lines a program's trace (WORLDWIN_TRACE) must hold, from the rules
alone: every operation exact, then rounded to 64 significand bits (to nearest, ties to even);
every store rounded to the 6-byte real (40 bits, the first dropped bit decides, below 2^-128
zero). The tests compare the programs' traces with these files word for word:

    tools/reference-trace bandplot > tests/data/bandplot.trace
    tools/reference-trace scanplot > tests/data/scanplot.trace
    tools/reference-trace fociplot > tests/data/fociplot.trace   # a minute on 15 cores
"""

import sys
from fractions import Fraction as F
from multiprocessing import Pool


def rounded(q, bits, ties_to_even):
    """q rounded to `bits` significand bits."""
    if q == 0:
        return F(0)
    magnitude = abs(q)
    n, d = magnitude.numerator, magnitude.denominator
    e = n.bit_length() - d.bit_length()
    if (n << max(0, -e)) < (d << max(0, e)):
        e -= 1  # now 2^e <= magnitude < 2^(e+1)
    shift = bits - 1 - e
    num, den = (n << shift, d) if shift >= 0 else (n, d << -shift)
    kept, rest = divmod(num, den)
    if 2 * rest > den or (2 * rest == den and (not ties_to_even or kept % 2 == 1)):
        kept += 1
    result = F(kept) / F(2) ** shift
    return result if q > 0 else -result


def ext(q):
    return rounded(q, 64, True)


def real(q):
    r = rounded(q, 40, False)
    return F(0) if abs(r) < F(2) ** -128 else r


def word(r):
    """The Real's six bytes as a little-endian 48-bit word."""
    if r == 0:
        return 0
    magnitude = abs(r)
    e = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    while F(2) ** e > magnitude:
        e -= 1
    while F(2) ** (e + 1) <= magnitude:
        e += 1
    fraction = int((magnitude / F(2) ** e - 1) * 2 ** 39)
    return (e + 129) | (fraction << 8) | ((1 if r < 0 else 0) << 47)


def trunc(q):
    return int(q) if q >= 0 else -int(-q)


# The window (-5, 5, -5, 5) fitted onto the 640 x 480 screen: full height.
XMIN, XMAX, YMIN, YMAX = F(-5), F(5), F(-5), F(5)
ASPECT = real(ext(F(10000) / 10000))
SPAN = real(ext(XMAX - XMIN))
Y_SCALE = real(ext(F(478) / SPAN))
X_SCALE = real(ext(F(478) / ext(SPAN * ASPECT)))
VIEW_LEFT, VIEW_BOTTOM = 81, 478


def put_pixel(x, y, colour):
    cx, cy = min(max(x, XMIN), XMAX), min(max(y, YMIN), YMAX)
    dx = real(ext(X_SCALE * ext(cx - XMIN)))
    dy = real(ext(Y_SCALE * ext(YMIN - cy)))
    column = VIEW_LEFT + trunc(ext(dx + F(1, 2)))
    row = VIEW_BOTTOM + trunc(ext(dy - F(1, 2)))
    return "WorldPutPixel %012X %012X %d %d %d" % (word(x), word(y), colour, column, row)


def fourth_power(t):
    return ext(ext(ext(t * t) * t) * t)


def quartic(first, second):
    return real(ext(ext(fourth_power(first) + fourth_power(second)) - 50))


def sign_of(v, tolerance):
    if tolerance > abs(v):
        return 0
    return 1 if ext(v / abs(v)) > 0 else -1


def crossing(ta, fa, tb, fb, fixed, along_x, tolerance):
    sa, sb = sign_of(fa, tolerance), sign_of(fb, tolerance)
    points = []
    if sa * sb == -1:
        points.append(real(ext(ext(ext(ta * fb) - ext(tb * fa)) / ext(fb - fa))))
    if sa == 0 and sb == 0:
        points.append(real(ext(ext(ta + tb) / 2)))
    if sa == 0 and sb != 0:
        points.append(ta)
    if sa != 0 and sb == 0:
        points.append(tb)
    return [put_pixel(t, fixed, 5) if along_x else put_pixel(fixed, t, 5) for t in points]


def bandplot():
    band, step = real(F(3)), real(ext(F(4, 100)))
    y = YMIN
    while YMAX > y:
        x = XMIN
        while XMAX > x:
            if band > abs(quartic(x, y)):
                yield put_pixel(x, y, 9)
            x = real(ext(x + step))
        y = real(ext(y + step))


def scanplot():
    step, tolerance = real(ext(F(4, 100))), ext(F(1, 100))
    for along_x in (True, False):
        fixed = F(-5)
        while 5 > fixed:
            ta = F(-5)
            tb = real(ext(ta + step))
            while 5 > tb:
                yield from crossing(ta, quartic(ta, fixed), tb, quartic(tb, fixed), fixed, along_x, tolerance)
                ta, tb = tb, real(ext(tb + step))
            fixed = real(ext(fixed + step))


FOCI_STEP = real(ext(F(10) / 700))
FOCI_K = real(ext(F(6399, 100)))


def four_focus(x, y):
    def squared_distance(fx, fy):
        return real(ext(ext(ext(x - fx) * ext(x - fx)) + ext(ext(y - fy) * ext(y - fy))))

    d1, d2, d3, d4 = squared_distance(2, 2), squared_distance(-2, -2), squared_distance(2, -2), squared_distance(-2, 2)
    return real(ext(ext(ext(ext(d1 * d2) * d3) * d4) - ext(FOCI_K * FOCI_K)))


def running_sums(count):
    values, t = [], F(-5)
    for _ in range(count):
        values.append(t)
        t = real(ext(t + FOCI_STEP))
    return values


FOCI_SAMPLES = running_sums(701)


def foci_line(job):
    along_x, fixed = job
    tolerance = ext(F(1, 10 ** 6))
    points = []
    for ta, tb in zip(FOCI_SAMPLES, FOCI_SAMPLES[1:]):
        fa = four_focus(ta, fixed) if along_x else four_focus(fixed, ta)
        fb = four_focus(tb, fixed) if along_x else four_focus(fixed, tb)
        points += crossing(ta, fa, tb, fb, fixed, along_x, tolerance)
    return points


def fociplot():
    lines = [(True, y) for y in FOCI_SAMPLES[:700]] + [(False, x) for x in FOCI_SAMPLES[:700]]
    with Pool() as pool:
        for points in pool.map(foci_line, lines, chunksize=4):
            yield from points


if __name__ == "__main__":
    programs = {"bandplot": bandplot, "scanplot": scanplot, "fociplot": fociplot}
    if len(sys.argv) != 2 or sys.argv[1] not in programs:
        sys.exit("usage: tools/reference-trace.py bandplot|scanplot|fociplot")
    for line in programs[sys.argv[1]]():
        print(line)
