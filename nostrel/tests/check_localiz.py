#!/usr/bin/python3
"""Checks a stored shut-off region against networkx reachability on the localisation graph.

    check_localiz.py TOWN_FOLDER GRAPH_FILE LOCALIZ

GRAPH_FILE holds the graph a localisation run builds before any cut, one line per item:
"S node" a source, "D index" a damaged graph branch, "B index a b object line opening" a branch
(line 1 for a branch line, 0 for an inner edge; opening 0 is a closed valve). The valves to close
are the rows of locobj with VIDOBJ 4 (NEDGE numbers). With them, the closed valves and the damaged
branches taken out, no source may reach an end of a damaged branch; and each of them must be
needed: opened alone again, a source reaches the damage through it. Prints "ok" or the findings.
"""
import sys

import networkx as nx

import towndb


def main():
    town, graph_file, localiz = sys.argv[1], sys.argv[2], int(sys.argv[3])
    sources, damaged, branches = [], set(), {}
    with open(graph_file) as f:
        for line in f:
            p = line.split()
            if p[0] == "S":
                sources.append(int(p[1]))
            elif p[0] == "D":
                damaged.add(int(p[1]))
            elif p[0] == "B":
                branches[int(p[1])] = (int(p[2]), int(p[3]), int(p[4]), p[5] == "1", float(p[6]))
    calc = towndb.connect(town, "calc")
    close = {n for (n,) in calc.execute("SELECT NUM FROM locobj WHERE LOCALIZ=? AND VIDOBJ=4", (localiz,))}
    findings = []
    if not close:
        findings.append("no valve to close")
    valve = {k for k, (_, _, obj, is_line, _) in branches.items() if not is_line and obj in close}
    if len({branches[k][2] for k in valve}) != len(close):
        findings.append(f"valves {sorted(close)} not all inner edges of the graph")
    ends = {e for k in damaged for e in branches[k][:2]}

    def reaches(blocked):
        g = nx.Graph()
        g.add_nodes_from(sources)
        g.add_nodes_from(ends)
        for k, (a, b, _, is_line, opening) in branches.items():
            if k in blocked or k in damaged or (not is_line and opening == 0):
                continue
            g.add_edge(a, b)
        return any(nx.has_path(g, s, e) for s in sources for e in ends)

    if not reaches(set()):
        findings.append("no source reaches the damage in the open network")
    if reaches(valve):
        findings.append("a source still reaches the damage with the valves closed")
    for k in valve:
        if not reaches(valve - {k}):
            findings.append(f"valve {branches[k][2]} is not needed")
    print("\n".join(findings) if findings else "ok")
    sys.exit(min(len(findings), 100))


main()
