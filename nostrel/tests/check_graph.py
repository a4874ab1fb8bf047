#!/usr/bin/python3
"""Checks the calculation graph of a heat network town against its network rows.

    check_graph.py TOWN_FOLDER SUFFIX

SUFFIX is "" (nominal regime) or "c" (current regime). Reads the bases (towndb) and checks:
- every branch gives one supply edge (FLAGB 1) between the calculation nodes of its odd ends and
  one return edge (FLAGB 2) between those of its even ends, whose resistance is the sum of that
  line's pipe sections (or the zero resistance when they have none);
- every working source has three calculation nodes, an edge 14 from the middle one to the supply
  one with RES = -H0 and an edge 15 from the middle one to the return one with RES = -S and DEGR
  2, H0 and S from the source's head and flow limits of the regime; a switched-off source has only
  an edge 15 of a fixed flow;
- pump pairs (edges 10 and 11) only for the pumps running in the regime;
- every regulated edge (13) marks its regulated node with FL = -NLEDGE;
- a valve closed in the regime (PERCOPN in the nominal regime, FROLLV in the current one) leaves
  its branch end on a calculation node apart from the other ends on its inner point, and has no
  edge;
- in the nominal regime, the load of the supply calculation node of every consumer node is the
  sum of its consumers' water flows (consumer joined to specflow).
Prints one line per finding and "ok" when everything agrees; the exit code is the number of
findings (at most 100).
"""
import os
import sys
from collections import defaultdict

import towndb


def close(a, b, tol=1e-3):
    return abs((a or 0.0) - (b or 0.0)) <= tol * max(1.0, abs(a or 0.0), abs(b or 0.0))


def main():
    town, cc = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else ""
    nom = cc == ""
    calc = towndb.connect(town, "calc")
    net = towndb.connect(town, "network")
    findings = []
    lnode_col = "LNODE" + ("C" if cc else "")
    edges = calc.execute(f"SELECT NLEDGE, NBRANCH, FLAGB, LNODE, ALNODE, RES, DEGR FROM ledge{cc}").fetchall()
    by_flag = defaultdict(list)
    for e in edges:
        by_flag[e[2]].append(e)
    nodes = {r[0]: r for r in calc.execute(f"SELECT LNODE, NUMNODE, FL, LOAD FROM lnode{cc}")}

    # Branch edges between the ends of each line.
    ends = defaultdict(lambda: {1: set(), 2: set()})
    for nbranch, nodext, ln in net.execute(f"SELECT NBRANCH, NODEXT, {lnode_col} FROM nodext WHERE NBRANCH>=0"):
        ends[nbranch][2 - nodext % 2].add(ln)
    pipe = defaultdict(list)
    for e in by_flag[1] + by_flag[2]:
        pipe[(e[1], e[2])].append({e[3], e[4]})
    for (nbranch,) in net.execute("SELECT NBRANCH FROM branch"):
        for flagb in (1, 2):
            got = pipe.get((nbranch, flagb), [])
            want = ends[nbranch][flagb]
            if len(got) != 1 or got[0] != want:
                findings.append(f"branch {nbranch} line {flagb}: edges {got}, ends {sorted(want, key=str)}")

    # A pipe's resistance is the sum of its line's sections (the zero resistance where none).
    zero = net.execute("SELECT RESZERO FROM compar").fetchone()
    zero = float(zero[0]) if zero and zero[0] is not None else 0.0
    sections = defaultdict(float)
    for nbranch, tfb, res in net.execute("SELECT NBRANCH, TFB, RES FROM site"):
        sections[(nbranch, tfb)] += float(res or 0)
    for e in by_flag[1] + by_flag[2]:
        want = sections.get((e[1], e[2]), 0.0) or zero
        if not close(e[5], want, 1e-5):
            findings.append(f"branch {e[1]} line {e[2]}: RES {e[5]}, its sections give {want}")

    # Sources.
    c = "C" if cc else ""
    state = "STATEC" if cc else "STATEN"
    cols = f"NUMNODE, {state}, QMINPST{c}, QMAXPST{c}, HMINPST{c}, HMAXPST{c}"
    for numnode, st, qmin, qmax, hmin, hmax in net.execute(f"SELECT {cols} FROM source"):
        own = {ln for ln, r in nodes.items() if r[1] == numnode}
        e14 = [e for e in by_flag[14] if e[3] in own]
        e15 = [e for e in by_flag[15] if e[3] in own]
        if not st:
            if e14 or len(e15) != 1:
                findings.append(f"switched-off source {numnode}: edges 14 {e14}, 15 {e15}")
            continue
        qmin, qmax, hmin, hmax = (float(v or 0) for v in (qmin, qmax, hmin, hmax))
        if qmin < qmax:
            s = -(hmax - hmin) / (qmax * qmax - qmin * qmin)
            h0 = hmax - s * qmin * qmin
        else:
            s, h0 = 0.0, (hmax + hmin) * 0.5
        if len(own) != 3 or len(e14) != 1 or len(e15) != 1:
            findings.append(f"source {numnode}: {len(own)} nodes, edges 14 {e14}, 15 {e15}")
            continue
        middle = e14[0][3]
        if e15[0][3] != middle or not close(e14[0][5], -h0) or not close(e15[0][5], -s) or e15[0][6] != 2:
            findings.append(f"source {numnode}: edge 14 {e14[0]}, 15 {e15[0]}, want RES {-h0} and {-s}")

    # Pumps running in the regime: one pair each.
    running = net.execute(
        f"SELECT count(*) FROM pump INNER JOIN stateqp ON stateqp.NUMNODE=pump.NUMNODE AND "
        f"stateqp.NAMOBJ=pump.NAMOBJ WHERE stateqp.WHATEQ=10 AND stateqp.{state} IN (1, 4)").fetchone()[0]
    if len(by_flag[10]) != running or len(by_flag[11]) != running:
        findings.append(f"{running} pumps running, edges 10: {len(by_flag[10])}, 11: {len(by_flag[11])}")

    # Regulators.
    for e in by_flag[13]:
        fl = nodes.get(e[4], (None, None, None))[2]
        if fl != -e[0]:
            findings.append(f"regulated edge {e[0]}: its node {e[4]} has FL {fl}")

    # Closed valves: a valve between a branch end and an inner point of its node, closed in the
    # regime, leaves that end on a calculation node of its own among the ends on the same point;
    # and no closed valve has an edge.
    opening = "PERCOPN" if nom else "FROLLV"
    inner = {e[1] for flag, es in by_flag.items() if flag not in (1, 2, 14, 15) for e in es}
    side_node = {(n, x): ln for n, x, ln in net.execute(f"SELECT NUMNODE, NODEXT, {lnode_col} FROM nodext")}
    on_point = defaultdict(list)
    for nedge, numnode, end, point, closed in net.execute(
            f"SELECT valve.NEDGE, edge.NUMNODE, edge.NNODE1, edge.NNODE2, valve.{opening}=0 FROM valve INNER JOIN "
            f"edge ON valve.NEDGE=edge.NEDGE WHERE edge.CODDISP1=1 AND edge.CODDISP2=2"):
        on_point[(numnode, point)].append((nedge, side_node.get((numnode, end)), closed))
        if closed and nedge in inner:
            findings.append(f"valve {nedge} at node {numnode} is closed but has an edge")
    closed_count = 0
    for (numnode, point), valves in on_point.items():
        for nedge, ln, closed in valves:
            if not closed:
                continue
            closed_count += 1
            others = [o for n, o, _ in valves if n != nedge]
            if ln is None or ln in others:
                findings.append(f"closed valve {nedge} at node {numnode}: its end's calculation node {ln} is shared")
    if not nom and closed_count == 0:
        findings.append("no valve is closed in the regime: nothing shows that closed valves separate")

    # Supply loads of consumer nodes.
    if nom:
        flows = defaultdict(float)
        for numnode, q in net.execute("SELECT consumer.NUMNODE, Sum(GREAL) FROM specflow INNER JOIN consumer ON "
                                      "specflow.CODSPF=consumer.CODSPF GROUP BY consumer.NUMNODE"):
            flows[numnode] = q or 0.0
        supply_of = {}
        for numnode, ln in net.execute(f"SELECT NUMNODE, {lnode_col} FROM nodext WHERE NODEXT % 2 = 1"):
            if numnode in flows and ln is not None:
                supply_of.setdefault(numnode, set()).add(ln)
        load_at = defaultdict(float)
        for numnode, q in flows.items():
            lns = supply_of.get(numnode, set())
            if len(lns) != 1:
                findings.append(f"consumer node {numnode}: supply calculation nodes {sorted(lns)}")
                continue
            load_at[next(iter(lns))] += q
        for ln, q in load_at.items():
            got = nodes.get(ln, (None, None, None, None))[3]
            if not close(got, q):
                findings.append(f"calculation node {ln}: load {got}, consumers' flow {q}")

    return towndb.report(findings)


if __name__ == "__main__":
    sys.exit(main())
