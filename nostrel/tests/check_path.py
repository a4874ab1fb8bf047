#!/usr/bin/python3
"""Checks a stored path of a town against the shortest chains networkx finds on the same weights.

    check_path.py TOWN_FOLDER SUFFIX NUMPATH CRITERION LINE NUMNODE...

SUFFIX is "" (nominal) or "c" (current regime); CRITERION 1 resistance, 2 number of edges,
3 length; LINE 1 or 2 selects the rows of that line (USEORDER odd/even for a nominal heat path,
3/0 mod 4 in the current regime). The chain must run edge by edge (each stored edge joining the
nodes before and after it), pass the calculation nodes of the given network nodes in order, start
at the first and end at the last, and every leg between two of them must weigh what networkx's
shortest path between the same calculation nodes weighs. Prints "ok" or the findings.
"""
import sys

import networkx as nx

import towndb


def weight(flagb, res, length, criterion):
    if flagb in (3, 7, 14, 15):
        return 100000.0
    if flagb in (0, 1, 2):
        return {1: abs(res or 0.0), 2: 1.0, 3: length or 0.0}.get(criterion, 100000.0)
    return 0.0 if criterion in (1, 2, 3) else 100000.0


def main():
    town, cc, numpath, criterion, line = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    points = [int(p) for p in sys.argv[6:]]
    calc = towndb.connect(town, "calc")
    net = towndb.connect(town, "network")
    step = 4 if cc == "c" else 2
    residue = (3 if line == 1 else 0) if cc == "c" else (1 if line == 1 else 0)
    rows = calc.execute(f"SELECT USEORDER, VIDOBJ, NUM FROM pathobj{cc} WHERE NUMPATH=? ORDER BY USEORDER, VIDOBJ DESC",
                        (numpath,)).fetchall()
    rows = [r for r in rows if r[0] > 0 and r[0] % step == residue]
    nodes = [n for _, v, n in rows if v == 3]
    edges = [n for _, v, n in rows if v == 0]
    findings = []
    if len(edges) != len(nodes) - 1:
        findings.append(f"{len(nodes)} nodes, {len(edges)} edges")
    lnode = {l: (n, g) for l, n, g in calc.execute(f"SELECT LNODE, NUMNODE, GLCOMP FROM lnode{cc}")}
    lengths = {}
    for b, tfb, length in net.execute("SELECT NBRANCH, TFB, LENGTH FROM site"):
        lengths[(b, tfb)] = lengths.get((b, tfb), 0.0) + (length or 0.0)
    comp = lnode[nodes[0]][1]
    graph = nx.MultiGraph()
    ends = {}
    for nledge, a, b, flagb, res, nbranch in calc.execute(
            f"SELECT NLEDGE, LNODE, ALNODE, FLAGB, RES, NBRANCH FROM ledge{cc}"):
        ends[nledge] = (a, b)
        if lnode.get(a, (0, None))[1] != comp:
            continue
        graph.add_edge(a, b, key=nledge, w=weight(flagb, res, lengths.get((nbranch, flagb)), criterion))
    for i, e in enumerate(edges):
        if i + 1 < len(nodes) and set(ends.get(e, ())) != {nodes[i], nodes[i + 1]}:
            findings.append(f"edge {e} does not join {nodes[i]} and {nodes[i + 1]}")
    # The chain's nodes of the points, in order.
    at = []
    pos = 0
    for p in points:
        while pos < len(nodes) and lnode[nodes[pos]][0] != p:
            pos += 1
        if pos == len(nodes):
            findings.append(f"point {p} not passed in order")
            break
        at.append(pos)
    if at and (at[0] != 0 or at[-1] != len(nodes) - 1):
        findings.append(f"chain runs {lnode[nodes[0]][0]}..{lnode[nodes[-1]][0]}")

    def w(u, v, d):
        return min(x["w"] for x in d.values())

    for i in range(len(at) - 1):
        a, b = at[i], at[i + 1]
        stored = 0.0
        for k in range(a, b):
            stored += min(d["w"] for d in graph.get_edge_data(nodes[k], nodes[k + 1]).values())
        best = nx.shortest_path_length(graph, nodes[a], nodes[b], weight=w)
        if abs(stored - best) > 1e-9 * max(1.0, best):
            findings.append(f"leg {lnode[nodes[a]][0]}->{lnode[nodes[b]][0]}: {stored} against {best}")
    print("\n".join(findings) if findings else "ok")
    sys.exit(min(len(findings), 100))


main()
