#!/usr/bin/python3
"""Checks what a calculation stored for the calculated components of one network against the laws
of its edges, read back from the bases alone (no output file of the solver):

    check_stored.py TOWN NETWORK_BASE CALC_BASE SYSTEM SUFFIX

NETWORK_BASE and CALC_BASE name the bases as towndb does ("network", "calc", "water", "watercalc"
...); SUFFIX is "" or "c" (the current regime of a heat network). Heads are the stored HEAD above
the node's height (GEOHNODE). Checked, with the solver's tolerances:
- every pipe and pump edge keeps its law between the heads at its ends (a pipe loses
  RES*|Q|^(DEGR-1)*Q; an edge of exponent 0 or below holds RES from the smaller to the greater
  calculation node plus |DEGR|*|Q|*Q);
- a calculated regulator edge (of the regulator on the edge's node that names it by its own edge, or
  by the node's number) throttles: the head falls along its flow; at a pump station whose
  regulator row was written, the drop is the stored resistance RESREG (of the regime) times Q*|Q|;
- a regulated node holds its regulator's setting (within the solver's ten head tolerances) unless the component carries a message that the
  regulator could not reach it;
- a fixed-flow edge carries its setting;
- a pump station's row reads its nodes and edges: HIN the head of its first calculation node, HCALC
  the rise to its second, HRCALC the head at its second node (at its last behind a set regulator of
  mode 2 at a station with pumps), QCALC the sum of its pump edges' flows or its regulator edge's
  flow; its set regulator's row repeats HRCALC and carries the regulator edge's flow in QRCALC;
- a heat source's row reads its supply (FLAGB 14) and return (FLAGB 15) edges: QCALC the supply
  edge's flow, HIN and HOUT the heads at the two edges' second nodes.
Prints one line per finding and "ok" when everything agrees; the exit code is the number of
findings (at most 100).
"""
import sys

import towndb

HEAD_TOL = 0.05
HEAD_REL = 1e-3
FLOW_TOL = 0.05
FLOW_REL = 1e-3
# Messages of a regulator that stayed away from its setting (at a bound, without influence).
REGULATOR_MESSAGES = (20, 21, 22, 23, 24, 25)


def near(a, b, tol, rel):
    return abs(a - b) <= tol + rel * max(abs(a), abs(b))


def main():
    town, net_name, calc_name, system, cc = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
    net = towndb.connect(town, net_name)
    calc = towndb.connect(town, calc_name)
    nominal = system == 1 and cc == ""
    s = "N" if nominal else "C"
    setting = "REGVALN" if nominal else "REGVAL"
    height = {n: (h or 0.0) for n, h in net.execute("SELECT NUMNODE, GEOHNODE FROM node")}
    # The solver takes a regulated node as held within ten times the head tolerance.
    held = 10 * max([dh or 0.0 for (dh,) in net.execute("SELECT DH FROM compar")] or [0.0]) + HEAD_TOL
    findings = []
    comps = [g for (g,) in calc.execute(f"SELECT GLCOMP FROM glcomp{cc} WHERE CALC=2 AND GLCOMP>0")]
    if not comps:
        findings.append("no calculated component")
    messages = {}
    for g, kind in calc.execute(f"SELECT GLCOMP, MESSTYPE FROM vosppro{cc}"):
        messages.setdefault(g, set()).add(kind)
    regulators = {}
    for nedge, numnode, value, kind, typreg in net.execute(
            f"SELECT NEDGE, NUMNODE, {setting}, TYPOBJREG, TYPREG FROM regulat ORDER BY NUMNODE, NEDGE"):
        if value and kind in (None, 1):
            regulators.setdefault(("edge", nedge, numnode), (value, typreg, nedge, numnode))
            regulators.setdefault(("node", numnode), (value, typreg, nedge, numnode))
    stations = {n: row for n, *row in net.execute(f"SELECT NUMNODE, HIN{s}, HCALC{s}, HRCALC{s}, QCALC{s} FROM pstation")}
    station_regs = {}
    for numnode, nedge, res, value, mode, hr, qr in net.execute(
            f"SELECT NUMNODE, NEDGE, RESREG{s}, {setting}, MODEREG, HRCALC{s}, QRCALC{s} FROM regulat "
            "ORDER BY NUMNODE, NEDGE"):
        station_regs.setdefault(numnode, (nedge, res, value, mode, hr, qr))
    with_pumps = {n for (n,) in net.execute("SELECT DISTINCT NUMNODE FROM pump")}
    sources = {}
    if system == 1:
        state = "STATEN" if nominal else "STATEC"
        for n, on, q, hin, hout in net.execute(f"SELECT NUMNODE, {state}, QCALC{s}, HIN{s}, HOUT{s} FROM source"):
            if on and on > 0:
                sources[n] = (q, hin, hout)

    def regulator_of(nbranch, node):
        """The regulator of a regulator edge: its own edge's (an inner edge of its node) or its node's
        (a station's edge names the station's node)."""
        reg = regulators.get(("edge", nbranch, node))
        if not reg and nbranch == node:
            reg = regulators.get(("node", nbranch))
        return reg

    for g in comps:
        nodes = {l: (n, fl, (h or 0.0) + (height.get(n, 0.0) if n else 0.0), h)
                 for l, n, fl, h in calc.execute(
                     f"SELECT LNODE, NUMNODE, FL, HEAD FROM lnode{cc} WHERE GLCOMP=? ORDER BY LNODE", (g,))}
        edges = calc.execute(
            f"SELECT NLEDGE, LNODE, ALNODE, RES, DEGR, FLAGB, FLOW, NBRANCH FROM ledge{cc} WHERE GLCOMP=? "
            "ORDER BY NLEDGE", (g,)).fetchall()
        edge_by_number = {e[0]: e for e in edges}
        station_flow, station_reg = {}, {}
        for nl, a, b, res, degr, flagb, flow, nbranch in edges:
            where = f"component {g}: edge {nl} ({a} -> {b}, FLAGB {flagb})"
            if a not in nodes or b not in nodes:
                findings.append(f"{where} leaves its component")
                continue
            q = flow or 0.0
            drop = nodes[a][2] - nodes[b][2]
            res, degr = res or 0.0, degr or 0.0
            first = nodes[a][0]
            if flagb == 10 and first in stations:
                station_flow[first] = station_flow.get(first, 0.0) + q
            if flagb == 13:
                reg = regulator_of(nbranch, first)
                if not reg:
                    continue  # no edge of the graph solved
                if first in stations and first not in station_reg:
                    station_reg[first] = q
                if reg[1] == 3:
                    if not near(q, reg[0], FLOW_TOL, FLOW_REL):
                        findings.append(f"{where}: flow {q} where the regulator holds {reg[0]}")
                    continue
                if drop * q < -HEAD_TOL * abs(q):
                    findings.append(f"{where}: the head rises by {-drop:.4f} along a regulator's flow {q}")
                stored = station_regs.get(first)
                if first in stations and stored and stored[1] is not None and abs(q) > 1e-6:
                    lost = stored[1] * abs(q) * q
                    if not near(drop, lost, HEAD_TOL, HEAD_REL):
                        findings.append(f"{where}: head drop {drop:.4f}, the stored resistance {stored[1]} "
                                        f"gives {lost:.4f} at flow {q}")
                continue
            if degr >= 99999:
                continue  # a fixed flow of the forming: a transfer of load
            if degr <= 0:
                qs = q if a < b else -q
                lost = res + abs(degr) * abs(qs) * qs
                if a > b:
                    lost = -lost
            else:
                lost = res * abs(q) ** (degr - 1) * q if q else 0.0
            if not near(drop, lost, HEAD_TOL, HEAD_REL):
                findings.append(f"{where}: head drop {drop:.4f}, the law gives {lost:.4f} at flow {q}")
        # Regulated nodes: FL names the regulator edge by its NLEDGE.
        for l, (n, fl, value, h) in nodes.items():
            if fl is None or fl >= 0 or messages.get(g, set()) & set(REGULATOR_MESSAGES):
                continue
            e = edge_by_number.get(-fl)
            if not e:
                findings.append(f"component {g}: node {l} is regulated by edge {-fl}, which is not in it")
                continue
            reg = regulator_of(e[7], nodes[e[1]][0] if e[1] in nodes else None)
            if reg and reg[1] != 3 and not near(h or 0.0, reg[0], held, HEAD_REL):
                findings.append(f"component {g}: regulated node {l} holds {h} where its regulator is set to {reg[0]}")
        # Pump stations of the component.
        by_station = {}
        for l, (n, fl, value, h) in sorted(nodes.items()):
            if n in stations:
                by_station.setdefault(n, []).append(h or 0.0)
        for n, heads in by_station.items():
            hin, hcalc, hrcalc, qcalc = stations[n]
            where = f"component {g}: pump station {n}"
            h1, h2 = heads[0], heads[1] if len(heads) > 1 else heads[0]
            if hin is None or not near(hin, h1, HEAD_TOL, HEAD_REL):
                findings.append(f"{where}: HIN{s} {hin} where its first node holds {h1}")
            if hcalc is None or not near(hcalc, h2 - h1, HEAD_TOL, HEAD_REL):
                findings.append(f"{where}: HCALC{s} {hcalc} where its nodes rise by {h2 - h1}")
            flow = station_reg.get(n, station_flow.get(n, 0.0))
            if qcalc is None or not near(qcalc, flow, FLOW_TOL, FLOW_REL):
                findings.append(f"{where}: QCALC{s} {qcalc} where its edges carry {flow}")
            # HRCALC: the head at its second node, or at its last when a set regulator of mode 2
            # controls the outlet of a station with pumps; the regulator row repeats it with the
            # regulator edge's flow.
            reg = station_regs.get(n)
            value, mode = (reg[2] or 0.0, reg[3] or 0) if reg else (0.0, 0)
            set_reg = reg is not None and (value > 0 or value == -1) and mode > 1
            outlet = heads[-1] if set_reg and mode == 2 and n in with_pumps and len(heads) > 2 else h2
            if hrcalc is None or not near(hrcalc, outlet, HEAD_TOL, HEAD_REL):
                findings.append(f"{where}: HRCALC{s} {hrcalc} where its outlet node holds {outlet}")
            if set_reg and n in station_reg:
                if reg[4] is None or hrcalc is None or not near(reg[4], hrcalc, HEAD_TOL, HEAD_REL):
                    findings.append(f"{where}: its regulator's HRCALC{s} {reg[4]} where the station has {hrcalc}")
                if reg[5] is None or not near(reg[5], station_reg[n], FLOW_TOL, FLOW_REL):
                    findings.append(f"{where}: its regulator's QRCALC{s} {reg[5]} where its edge carries "
                                    f"{station_reg[n]}")
        # Heat sources of the component.
        for nl, a, b, res, degr, flagb, flow, nbranch in edges:
            if flagb not in (14, 15) or nbranch not in sources or b not in nodes:
                continue
            q, hin, hout = sources[nbranch]
            where = f"component {g}: source {nbranch}"
            head = nodes[b][3] or 0.0
            if flagb == 14:
                if q is None or not near(q, flow or 0.0, FLOW_TOL, FLOW_REL):
                    findings.append(f"{where}: QCALC{s} {q} where its supply edge carries {flow}")
                if hin is None or not near(hin, head, HEAD_TOL, HEAD_REL):
                    findings.append(f"{where}: HIN{s} {hin} where its supply edge ends at {head}")
            elif hout is None or not near(hout, head, HEAD_TOL, HEAD_REL):
                findings.append(f"{where}: HOUT{s} {hout} where its return edge ends at {head}")
    return towndb.report(findings)


if __name__ == "__main__":
    sys.exit(main())
