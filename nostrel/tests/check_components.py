#!/usr/bin/python3
"""Checks the components of a town's calculation graph against the connected parts networkx finds.

    check_components.py TOWN_FOLDER SUFFIX

SUFFIX is "" (nominal) or "c" (current regime). Every connected part of two or more calculation
nodes carries one component number of its own; a part holding sources carries the priority of the
first of them by priority (a source stands at the first calculation node of its network node);
parts without a source are numbered above the highest priority. Prints one line per finding and
"ok" when everything agrees; the exit code is the number of findings (at most 100).
"""
import sys

import networkx as nx

import towndb


def main():
    town, cc = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else ""
    calc = towndb.connect(town, "calc")
    net = towndb.connect(town, "network")
    graph = nx.Graph()
    number = {}
    first_of_node = {}
    for lnode, glcomp, numnode in calc.execute(f"SELECT LNODE, GLCOMP, NUMNODE FROM lnode{cc} ORDER BY LNODE"):
        graph.add_node(lnode)
        number[lnode] = glcomp
        first_of_node.setdefault(numnode, lnode)
    graph.add_edges_from(calc.execute(f"SELECT LNODE, ALNODE FROM ledge{cc}"))
    sources = net.execute("SELECT NUMNODE, PRIOR FROM source ORDER BY PRIOR").fetchall()
    highest = max((p for _, p in sources), default=0)
    findings = []
    seen = {}
    for part in nx.connected_components(graph):
        if len(part) < 2:
            continue
        numbers = {number.get(n) for n in part}
        if len(numbers) != 1:
            findings.append(f"part of {min(part)} carries {sorted(numbers, key=str)}")
            continue
        g = numbers.pop()
        if g in seen:
            findings.append(f"component {g} on two parts ({seen[g]}, {min(part)})")
        seen[g] = min(part)
        priorities = [p for n, p in sources if first_of_node.get(n) in part]
        want = priorities[0] if priorities else None
        if want is not None and g != want:
            findings.append(f"part of {min(part)} has {g}, its first source's priority is {want}")
        if want is None and (g is None or g <= highest):
            findings.append(f"part of {min(part)} without a source has {g}, not above {highest}")
    return towndb.report(findings)


if __name__ == "__main__":
    sys.exit(main())
