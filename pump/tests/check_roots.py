"""Checks the pump library's zero finders and minimisers against scipy.optimize.

Each line of the file: zero|min, the function's name, a, b, the result. Zeros are compared with
brentq's, minima with fminbound's; exit code 1 with the lines that differ."""
import math
import sys

from scipy.optimize import brentq, fminbound

FUNCTIONS = {
    "cubic": lambda x: x ** 3 - 2 * x - 5,
    "cosx": lambda x: math.cos(x) - x,
    "expm": lambda x: math.exp(x) - 3,
    "pump": lambda q: 60 - 0.0004 * q * q - 35,
    "lin": lambda x: 3 * x - 1.5,
    "steep": lambda x: math.atan(50 * (x - 0.37)),
    "quad": lambda x: (x - 1.3) ** 2,
    "cosmin": lambda x: math.cos(x),
    "eff": lambda h: -(h - 20) * (80 - h) * (h + 5) / 1e5,
}


def main():
    bad = []
    for line in open(sys.argv[1], encoding="utf-8"):
        kind, name, a, b, got = line.split()
        a, b, got = float(a), float(b), float(got)
        f = FUNCTIONS[name]
        if kind == "zero":
            want = brentq(f, a, b, xtol=1e-14, rtol=8.9e-16)
            tol = 2e-6 * (abs(want) + 1)
        else:
            want = fminbound(f, a, b, xtol=1e-10)
            tol = 1e-3 * (abs(want) + 1)
        if abs(got - want) > tol:
            bad.append(f"{line.strip()}: scipy {want!r}")
    for b in bad:
        print(b)
    sys.exit(1 if bad else 0)


main()
