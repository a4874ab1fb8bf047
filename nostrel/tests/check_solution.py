#!/usr/bin/python3
"""Solves the calculated components of a town's calculation graph by Newton's method on the nodal
heads and compares the result with the heads and flows the calculation stored.

    check_solution.py TOWN_FOLDER SUFFIX

SUFFIX is "" (nominal) or "c" (current regime). The laws are those of the solver's input: a pipe
loses RES*|Q|^(DEGR-1)*Q; an edge of exponent 0 or below holds the head difference RES (from the
smaller to the greater calculation node) plus |DEGR|*|Q|*Q; an edge of exponent 99999 carries its
fixed FLOW; a regulator edge has the resistance the solver settled on (its output file). The
regulator edges are those whose regulator (by NEDGE, else by NUMNODE, as the edge's NBRANCH names
it) has a set value of the regime and the object kind 1 (none recorded counts as 1): other edges
of kind 13 are no part of the graph solved. Load nodes take out their LOAD, fixed-head nodes hold
their HEAD above their height. Prints one line per finding and "ok" when everything agrees; the exit code
is the number of findings (at most 100).
"""
import glob
import math
import os
import sys

import numpy as np

import towndb

HEAD_TOL = 0.05
FLOW_TOL = 0.05
FLOW_REL = 0.001
BALANCE_TOL = 0.01


def main():
    town, cc = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else ""
    calc = towndb.connect(town, "calc")
    net = towndb.connect(town, "network")
    height = {n: (h or 0.0) for n, h in net.execute("SELECT NUMNODE, GEOHNODE FROM node")}
    findings = []
    comps = [g for (g,) in calc.execute(f"SELECT GLCOMP FROM glcomp{cc} WHERE CALC=2 AND GLCOMP>0")]
    if not comps:
        findings.append("no calculated component")
    suffix = "_tek" if cc == "c" else "_nom"
    regulators = solved_regulators(net, cc)
    for g in comps:
        findings += check_component(calc, height, regulators, g, cc,
                                    os.path.join(town, "Vospra", "sas%04d%s.out" % (g, suffix)))
    for f in findings[:100]:
        print(f)
    if not findings:
        print("ok")
    return min(len(findings), 100)


def solved_regulators(net, cc):
    """The regulators the calculation takes, by NEDGE with their node and by NUMNODE (heat network:
    the nominal regime, suffix "", sets REGVALN)."""
    setting = "REGVAL" if cc == "c" else "REGVALN"
    by_edge, by_node = {}, {}
    for nedge, numnode, value, kind in net.execute(f"SELECT NEDGE, NUMNODE, {setting}, TYPOBJREG FROM regulat"):
        if value and kind in (None, 1):
            by_edge.setdefault((nedge, numnode), True)
            by_node.setdefault(numnode, True)
    return by_edge, by_node


def check_component(calc, height, regulators, g, cc, out_file):
    findings = []
    nodes = calc.execute(
        f"SELECT LNODE, NUMNODE, FL, HEAD, LOAD FROM lnode{cc} WHERE GLCOMP=? ORDER BY LNODE", (g,)).fetchall()
    by_edge, by_node = regulators
    node_of = {row[0]: row[1] for row in nodes}
    # A regulator edge names its regulator's edge (the regulator standing in the edge's node) or
    # its node (a station's).
    edges = [e for e in calc.execute(
        f"SELECT NLEDGE, LNODE, ALNODE, RES, DEGR, FLAGB, FLOW, NBRANCH FROM ledge{cc} WHERE GLCOMP=? ORDER BY NLEDGE",
        (g,)).fetchall() if e[5] != 13 or (e[7], node_of.get(e[1])) in by_edge or
        (e[7] == node_of.get(e[1]) and e[7] in by_node)]
    index = {row[0]: i for i, row in enumerate(nodes)}
    n = len(nodes)
    x = np.array([height.get(row[1], 0.0) if row[1] else 0.0 for row in nodes])
    kind = [row[2] for row in nodes]
    stored_head = np.array([(row[3] or 0.0) for row in nodes]) + x
    load = np.array([(row[4] or 0.0) for row in nodes])
    # Regulator edges: their final resistance from the solver's output, in the order of the file.
    regs = [e for e in edges if e[5] == 13]
    reg_res = {}
    if regs:
        with open(out_file) as f:
            lines = f.read().split("\n")
        g_count = int(lines[1].split()[9])
        for k in range(g_count):
            words = lines[2 + k].split()
            reg_res[int(words[0])] = float(words[2])
        ordinary = len(edges) - len(regs)
        for pos, e in enumerate(regs):
            res = reg_res.get(ordinary + pos + 1)
            if res is None:
                findings.append(f"component {g}: no regulator line for edge {e[0]}")
    # Each edge: i (smaller LNODE), j, constant head difference s0, resistance r, exponent m.
    laws = []
    ordinary = len(edges) - len(regs)
    reg_pos = 0
    for e in edges:
        nl, a, b, res, degr, flagb, flow, _ = e
        i, j = index[a], index[b]
        sign = 1.0
        if a > b:
            i, j, sign = j, i, -1.0
        res = res or 0.0
        degr = degr or 0.0
        if degr >= 99999:
            # A fixed-flow edge carries its stored FLOW whatever the heads: a transfer of load.
            load[i if sign > 0 else j] += (flow or 0.0)
            load[j if sign > 0 else i] -= (flow or 0.0)
            continue
        if flagb == 13:
            reg_pos += 1
            laws.append((i, j, 0.0, reg_res.get(ordinary + reg_pos, res), 2.0, sign, e))
        elif degr <= 0:
            laws.append((i, j, res, abs(degr), 2.0, sign, e))
        else:
            laws.append((i, j, 0.0, res, degr, sign, e))
    # Edges without resistance fix a head difference: their ends form one group with offsets.
    parent = list(range(n))
    offset = [0.0] * n  # head of node = head of its root + offset

    def root_offset(v):
        o = 0.0
        while parent[v] != v:
            o += offset[v]
            v = parent[v]
        return v, o

    for (i, j, s0, r, m, sign, e) in laws:
        if r == 0:
            # H_i - H_j = s0
            ri, oi = root_offset(i)
            rj, oj = root_offset(j)
            if ri != rj:
                parent[rj] = ri
                offset[rj] = oi - s0 - oj
    node_root, node_off = [], []
    for v in range(n):
        r, o = root_offset(v)
        node_root.append(r)
        node_off.append(o)
    fixed = {}
    for v in range(n):
        if kind[v] == 2:
            fixed[node_root[v]] = stored_head[v] - node_off[v]
    unknown = [r for r in sorted(set(node_root)) if r not in fixed]
    col = {r: k for k, r in enumerate(unknown)}

    fixed_base = np.array([fixed.get(node_root[v], 0.0) for v in range(n)])
    offs = np.array(node_off)
    cols = np.array([col.get(node_root[v], -1) for v in range(n)])

    def heads(u):
        base = np.where(cols >= 0, u[np.maximum(cols, 0)] if len(u) else 0.0, fixed_base)
        return base + offs

    def flow_of(dh, s0, r, m):
        y = dh - s0
        t = abs(y) / r
        q = math.copysign(t ** (1.0 / m), y) if t > 0 else 0.0
        return q, 0.0

    # The edges with a resistance as arrays; node groups as columns (-1: a fixed head).
    active = [l for l in laws if l[3] != 0]
    ei = np.array([l[0] for l in active], dtype=int)
    ej = np.array([l[1] for l in active], dtype=int)
    es0 = np.array([l[2] for l in active])
    er = np.array([l[3] for l in active])
    em = np.array([l[4] for l in active])
    ncol = np.array([col.get(node_root[v], -1) for v in range(n)])
    free_load = np.array([load[v] if (kind[v] != 2 and ncol[v] >= 0) else 0.0 for v in range(n)])

    def residual(u):
        h = heads(u)
        y = h[ei] - h[ej] - es0
        t = np.abs(y) / er
        q = np.sign(y) * t ** (1.0 / em)
        d = (1.0 / (em * er)) * np.maximum(t, 1e-12) ** (1.0 / em - 1.0)
        k = len(unknown)
        res = np.zeros(k)
        np.add.at(res, ncol[ncol >= 0], free_load[ncol >= 0])
        ci, cj = ncol[ei], ncol[ej]
        mi, mj = ci >= 0, cj >= 0
        np.add.at(res, ci[mi], q[mi])
        np.add.at(res, cj[mj], -q[mj])
        jac = np.zeros((k, k))
        np.add.at(jac, (ci[mi], ci[mi]), d[mi])
        np.add.at(jac, (cj[mj], cj[mj]), d[mj])
        both = mi & mj
        np.add.at(jac, (ci[both], cj[both]), -d[both])
        np.add.at(jac, (cj[both], ci[both]), -d[both])
        return res, jac

    # Start away from the stored solution, so that the check does not lean on it.
    u = np.array([stored_head[node_root.index(r)] - node_off[node_root.index(r)] + 3.0 for r in unknown])
    for _ in range(200):
        res, jac = residual(u)
        norm = np.max(np.abs(res)) if len(res) else 0.0
        if norm < 1e-7:
            break
        step = np.linalg.solve(jac, -res)
        lam = 1.0
        while lam > 1e-4:
            r2, _ = residual(u + lam * step)
            if np.max(np.abs(r2)) < norm:
                break
            lam *= 0.5
        u = u + lam * step
    res, _ = residual(u)
    if len(res) and np.max(np.abs(res)) > 1e-4:
        findings.append(f"component {g}: Newton did not converge ({np.max(np.abs(res)):.3g})")
    h = heads(u)
    for v in range(n):
        if abs(h[v] - stored_head[v]) > HEAD_TOL:
            findings.append(f"component {g}: LNODE {nodes[v][0]} head {stored_head[v]:.4f}, Newton {h[v]:.4f}")
    # Flows of edges with a resistance; the balance of every node from the stored flows.
    out = np.zeros(n)
    for (i, j, s0, rr, m, sign, e) in laws:
        stored = e[6] or 0.0
        a, b = index[e[1]], index[e[2]]
        out[a] += stored
        out[b] -= stored
        if rr == 0:
            continue
        q, _ = flow_of(h[i] - h[j], s0, rr, m)
        q *= sign
        if abs(q - stored) > FLOW_TOL + FLOW_REL * abs(q):
            findings.append(f"component {g}: NLEDGE {e[0]} flow {stored:.4f}, Newton {q:.4f}")
    for v in range(n):
        if kind[v] != 2 and abs(out[v] + load[v]) > BALANCE_TOL:
            findings.append(f"component {g}: LNODE {nodes[v][0]} out of balance by {out[v] + load[v]:.4f}")
    return findings


if __name__ == "__main__":
    sys.exit(main())
