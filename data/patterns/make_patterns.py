#!/usr/bin/env python3
"""Writes the sample antenna pattern files of this folder from textbook formulas.

Each file holds 360 lines, the gain in dB relative to the front beam for 0..359 degrees clockwise
from it, with two decimals and CR LF line ends. Run it in this folder: python3 make_patterns.py
"""
import cmath
import math


def write(name, gains):
    with open(name, "wb") as f:
        for g in gains:
            v = round(max(-40.0, g), 2) + 0.0  # no "-0.00"
            f.write(("%.2f\r\n" % v).encode("ascii"))


def db(x):
    return 20.0 * math.log10(max(abs(x), 1e-6))


def omni_mast(deg):
    # A vertical dipole a quarter wavelength beside a mast, the mast behind it: the mast reflects
    # a fifth of the field with its sign turned, so the circle swells front and back and narrows
    # by about 3.5 dB to the sides.
    t = math.radians(deg)
    path = 2.0 * math.pi * 2.0 * 0.25 * math.cos(t)
    return 1.0 - 0.2 * cmath.exp(-1j * path)


def yagi5(deg):
    # Five horizontal elements 0.2 wavelength apart along the boom as an ordinary end-fire array,
    # times the pattern of one horizontal dipole in its own plane, with a back and side floor 20 dB
    # under the front beam (what the parasitic elements leak).
    t = math.radians(deg)
    n, kd = 5, 2.0 * math.pi * 0.2
    psi = kd * (math.cos(t) - 1.0)
    array = abs(sum(cmath.exp(1j * k * psi) for k in range(n))) / n
    element = abs(math.cos(math.pi / 2.0 * math.sin(t)) / max(abs(math.cos(t)), 1e-9)) if abs(math.cos(t)) > 1e-9 else 0.0
    return math.sqrt((array * element) ** 2 + 0.01)


def normalise(field):
    front = db(field(0))
    return [db(field(d)) - front for d in range(360)]


def sector90(deg):
    # The usual sector panel model: -12 (angle / beamwidth)^2 dB, floored at the front-to-back
    # ratio, for a 90 degree beamwidth and a 25 dB front-to-back ratio.
    a = min(deg, 360 - deg)
    return -min(12.0 * (a / 90.0) ** 2, 25.0)


write("omni_mast.ant", normalise(omni_mast))
write("yagi5.ant", normalise(yagi5))
write("sector90.ant", [sector90(d) for d in range(360)])
