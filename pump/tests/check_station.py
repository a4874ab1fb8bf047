"""Recomputes the characteristic of the demo town's pump station from its rows, as the mode analysis
builds it for the whole station in the current regime, and writes it for the station test.

    check_station.py TOWN

Reads the station's inlet head (pstation), its groups (pgroup) and its units with their states of
now (pump joined with stateqp); only fixed-speed groups (control kind 1) are taken. Writes lines
"name value ..." : HHigh, HLow, HinpMax, then for each of the 40 points "point k H Q N Eff" (N and
Eff 0 past the 30 main points), then the best point "best H Q Eff" found by fminbound and the zone
"zone Hdown Hup" found by brentq at three points of efficiency below the best ("-" for a bound
where the efficiency stays above that up to the end of the range).
"""
import math
import sys

from scipy.optimize import brentq, fminbound

import towndb

G36 = 0.2724069


def head(g, q):
    """The group's head model at flow q."""
    if g["CodModHQ"] == 0:
        return g["HF"] - g["SF"] * q * q
    if g["CodModHQ"] == 2:
        return g["HF"] - g["SF"] * q ** 3
    return g["HF"] - g["SF"] * q ** g["BET"]


def flow(g, hin, h):
    """The unit's flow at outlet head h: the inverse of its head model above its inlet head."""
    d = max(0.0, g["HF"] - (h - hin))
    if g["CodModHQ"] == 0:
        return math.sqrt(d / g["SF"])
    return (d / g["SF"]) ** (1.0 / g["BET"])


def power(g, q):
    if g["CodModNQ"] == 0:
        return g["P0"] + g["P1"] * q ** g["ALF"]
    return g["P0"] + g["P1"] * q * q + g["ALF"] * q ** 4


def main():
    db = towndb.connect(sys.argv[1], "network")
    station, hin = db.execute("SELECT NUMNODE, HinpCur FROM pstation").fetchall()[0]
    hin = hin or 0.0
    groups = {}
    names = ("NGROUP", "HF", "SF", "BET", "P0", "P1", "ALF", "QMIN", "QMAX", "CodModHQ", "CodModNQ", "SOK",
             "TYPCONTR")
    for row in db.execute("SELECT " + ", ".join(names) + " FROM pgroup WHERE NUMNODE = ?", (station,)).fetchall():
        g = {n: (v if v is not None else 0) for n, v in zip(names, row)}
        if g["SOK"] > 0:
            g["SF"] += g["SOK"]
        groups[g["NGROUP"]] = g
    units = []
    for ngroup, state in db.execute(
            "SELECT pump.NGROUP, stateqp.STATEC FROM pump INNER JOIN stateqp ON stateqp.NAMOBJ = pump.NAMOBJ AND "
            "stateqp.NUMNODE = pump.NUMNODE WHERE stateqp.WHATEQ = 10 AND pump.NUMNODE = ?", (station,)).fetchall():
        g = groups[ngroup]
        if state in (1, 4) and g["TYPCONTR"] == 1:
            r = max(1.0, g["HF"] / g["SF"])
            qlimit = math.sqrt(r) if g["CodModHQ"] == 0 else r ** (1.0 / g["BET"])
            units.append((g, min(g["QMAX"], qlimit)))
    assert units, "no running unit"
    # Every unit lifts from the station's inlet head.
    high = min(max(0.0, head(g, g["QMIN"])) + hin for g, _ in units)
    low = max(max(0.0, head(g, qmax)) + hin for g, qmax in units)
    inlet_max = max(0.0, hin)
    q_at = lambda h: sum(flow(g, hin, h) for g, _ in units)
    n_at = lambda h: sum(power(g, flow(g, hin, h)) for g, _ in units)
    eff_at = lambda h: (h - inlet_max) * G36 * q_at(h) / n_at(h) / 100

    dh = (high - low) / 23
    heads = [high]
    for step in (0.001, 0.001, 0.005, 0.005, 0.1, 0.1):
        heads.append(heads[-1] - dh * step)
    heads += [high - dh * k for k in range(1, 24)]
    s = heads[29] / 10
    heads += [heads[29] - s * k for k in range(1, 11)]
    print("HHigh %.9g" % high)
    print("HLow %.9g" % low)
    print("HinpMax %.9g" % inlet_max)
    for k, h in enumerate(heads):
        main_point = k < 30
        print("point %d %.9g %.9g %.9g %.9g" % (k, h, q_at(h), n_at(h) if main_point else 0.0,
                                                eff_at(h) if main_point else 0.0))
    best = fminbound(lambda h: -eff_at(h), heads[29], heads[0], xtol=1e-9)
    print("best %.9g %.9g %.9g" % (best, q_at(best), eff_at(best)))
    target = eff_at(best) - 0.03
    bounds = []
    for a, b in ((heads[29], best), (best, heads[0])):
        fa, fb = eff_at(a) - target, eff_at(b) - target
        bounds.append("%.9g" % brentq(lambda h: eff_at(h) - target, a, b, xtol=1e-12) if fa * fb < 0 else "-")
    print("zone %s %s" % tuple(bounds))


if __name__ == "__main__":
    main()
