"""Recomputes every consumer's design flow GREAL of a demo town's network base from its loads and
the specific flows of its code, apart from the library, and compares it with the stored value.

    check_greal.py TOWN

Only consumers on a node whose code specflow holds are checked (others keep what they had). The
arithmetic is single precision, as the library's. Prints each difference; exit status 1 when any.
"""
import ctypes
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "nostrel", "tests"))
import towndb  # noqa: E402


def f(x):
    """x rounded to single precision."""
    return ctypes.c_float(0.0 if x is None else x).value


def mul(a, b):
    return f(f(a) * f(b))


def add(*xs):
    s = f(0)
    for x in xs:
        s = f(s + f(x))
    return s


def greal(c, s):
    schem, systh, schhw, vvent, schhwop = (c[k] or 0 for k in ("CODSCHEM", "CODSYSTH", "CODSCHHW", "VVENT", "CODSCHHWOP"))
    modeheat = c["MODEHEAT"] or 0
    koef = c["KOEFCIRC"] if c["KOEFCIRC"] else 1
    qcirc = mul(koef, c["LOADCIRC"])
    qh = c["QHCASCAD"] if modeheat == 6 else c["LOADH"]
    sh = {1: s["OTOPZ"], 2: s["OTOPN"], 3: s["OTOPP"]}.get(schem, 0)
    gh = mul(qh, sh) if f(qh) > 0 else f(0)
    sv = s["VENT2"] if vvent == 2 and s["VENT2"] else s["VENT"]
    g = mul(c["LOADV"], sv) if f(c["LOADV"]) > 0 else f(0)
    g = add(mul(c["LOADC"], s["COND"]), g)
    g = add(mul(c["LOADT"], s["TECHZ"]), g)
    sw = {1: s["GV_PAR"], 2: s["GV_SM"], 3: s["GV_POS"]}.get(schhw, 0) if systh == 1 else (s["GV_O"] if systh == 2 else 0)
    gw = mul(c["LOADHW"], sw) if f(c["LOADHW"]) > 0 else f(0)
    gcirc = mul(qcirc, s["GV_C"])
    if modeheat == 6:
        return gh
    return add(gh, gw, g, gcirc if schhwop == 2 else 0)


def main(town):
    net = towndb.connect(town, "network")
    columns = ("CODCONS", "CODSPF", "GREAL", "CODSCHEM", "CODSYSTH", "CODSCHHW", "VVENT", "CODSCHHWOP", "MODEHEAT",
               "KOEFCIRC", "LOADCIRC", "QHCASCAD", "LOADH", "LOADV", "LOADC", "LOADT", "LOADHW")
    consumers = [dict(zip(columns, r)) for r in
                 net.execute("SELECT " + ", ".join(columns) + " FROM consumer WHERE NUMNODE IS NOT NULL").fetchall()]
    flows = ("CODSPF", "OTOPZ", "OTOPN", "OTOPP", "GV_O", "GV_PAR", "GV_POS", "GV_SM", "GV_C", "VENT", "VENT2",
             "TECHZ", "COND")
    specflow = {r[0]: dict(zip(flows, (0 if v is None else v for v in r)))
                for r in net.execute("SELECT " + ", ".join(flows) + " FROM specflow").fetchall()}
    bad = checked = 0
    for c in consumers:
        code = 1 if c["CODSPF"] is None else c["CODSPF"]
        if code not in specflow:
            continue
        checked += 1
        want = greal(c, specflow[code])
        have = c["GREAL"] or 0
        if abs(have - want) > 1e-5 * max(1.0, abs(want)):
            bad += 1
            print("%s: GREAL %r, recomputed %r" % (c["CODCONS"], have, want))
    print("%d consumers checked, %d differ" % (checked, bad))
    return 1 if bad or not checked else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
