"""The points of a heat network's piezometric graph of a path, read directly from the bases.

    check_piezom.py TOWN PATH SECOND PERSON

Reads the path's rows (pathobj, or pathobjc with SECOND 1), the calculation nodes and edges (lnode,
ledge and their second variants), the pipe sections (site), the network nodes and the consumers'
buildings, merges the rows into positions along the path and the positions into points by the edge
kinds of the calculation (a pump station, a regulator or a station joins the positions it spans),
and prints one line per point:

    name<TAB>geoh<TAB>house<TAB>length<TAB>flow1<TAB>diam1<TAB>flow2<TAB>diam2<TAB>then per curve 1..4:
    start<TAB>end<TAB>extra

with heads above the ground (as stored) plus the node's ground level, and None where a value is
absent. Units: the person's Selmeas rows (1 flows, 2 heads, 26 diameters), value / CTRCAN + FMEMBER.

    check_piezom.py TOWN PATH SECOND PERSON pipes

prints instead the rows the graph leaves in its table of the path's pipes, one line per supply or
return edge of the path and pipe section of its kind (every section of a branch that has sections),
in path order, values as stored:

    num, USEORDER, NAMENODE, anamenode, tfbname, DIAM, LENGTH, RES, flow, Head, heada, geoh, geoha,
    v, dh, DFH, FLAGB, NUMPATH, NPARAL

the flow negated where the edge runs against its branch, Head at the branch's start node, heada at
its end, v = |flow| * 358.7 / (OUTD - 2 WPIPE)^2, dh = |head at the edge's start - heada| / length
(1 without a positive length), DFH = geoh + head at the edge's start - geoha - heada.
"""
import math
import sys

sys.path.insert(0, __import__("os").path.join(__import__("os").path.dirname(__file__), "../../nostrel/tests"))
import towndb  # noqa: E402

NO = None


def pipes(town, path, second):
    calc = towndb.connect(town, "calc")
    net = towndb.connect(town, "network")
    c = "c" if second else ""
    lnode = {r[0]: r[1:] for r in calc.execute("SELECT LNODE, NUMNODE, HEAD FROM lnode%s" % c).fetchall()}
    ledge = {r[0]: r[1:] for r in calc.execute(
        "SELECT NLEDGE, FLAGB, FLOW, LNODE, ALNODE, NBRANCH, RES FROM ledge%s" % c).fetchall()}
    node = {r[0]: r[1:] for r in net.execute("SELECT NUMNODE, NAMENODE, GEOHNODE FROM node").fetchall()}
    branch = {r[0]: r[1:] for r in net.execute("SELECT NBRANCH, NUMNODE, ANUMNODE, NPARAL FROM branch").fetchall()}
    kinds = dict(net.execute("SELECT ClassValueID, ClassValue FROM Glob49").fetchall())
    sites = {}
    for r in net.execute("SELECT NBRANCH, TFB, DIAM, LENGTH, OUTD, WPIPE FROM site ORDER BY NSITE").fetchall():
        sites.setdefault(r[0], []).append(r[1:])
    rows = calc.execute("SELECT USEORDER, NUM FROM pathobj%s WHERE NUMPATH=? AND VIDOBJ=0 ORDER BY USEORDER" % c,
                        (path,)).fetchall()
    for u, num in rows:
        if second and u % 4 not in (0, 3):
            continue
        e = ledge.get(num)
        if e is None or e[0] not in (1, 2) or e[0] not in kinds:
            continue
        flagb, flow, ln, aln, nb, res = e
        if nb not in branch or ln not in lnode or aln not in lnode:
            continue
        start, end, nparal = branch[nb]
        if start not in node or end not in node:
            continue
        at_start = lnode[ln][0] == start
        signed = flow if (ln < aln) == at_start else -flow
        head_ln, head_aln = lnode[ln][1], lnode[aln][1]
        head, heada = (head_ln, head_aln) if at_start else (head_aln, head_ln)
        geoh, geoha = node[start][1], node[end][1]
        own = [s for s in sites.get(nb, []) if s[0] == flagb]
        if not sites.get(nb):
            own = [(None, None, None, None, None)]
        for _, diam, length, outd, wpipe in own:
            inner = None if outd is None or wpipe is None else outd - 2 * wpipe
            v = None if inner is None or inner == 0 else abs(signed) * 358.7 / inner ** 2
            dh = abs(head_ln - heada) / (length if length is not None and length > 0 else 1)
            dfh = geoh + head_ln - geoha - heada
            row = [nb, u, node[start][0], node[end][0], kinds[flagb], diam, length, res, signed, head, heada,
                   geoh, geoha, v, dh, dfh, flagb, path, nparal]
            print("\t".join(str(x) if not isinstance(x, float) else repr(x) for x in row))


def main():
    town, path, second, person = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) != 0, int(sys.argv[4])
    if len(sys.argv) > 5 and sys.argv[5] == "pipes":
        pipes(town, path, second)
        return
    calc = towndb.connect(town, "calc")
    net = towndb.connect(town, "network")
    c = "c" if second else ""
    R = 4 if second else 2

    units = {0: (1.0, 0.0), 1: (1.0, 0.0), 3: (1.0, 0.0)}
    for typ, ctrcan, fmember in net.execute(
            "SELECT TYPPAR, CTRCAN, FMEMBER FROM Selmeas WHERE NUMNODE=0 AND TOBJECT=0 AND PERSON=?", (person,)):
        slot = {1: 0, 2: 1, 26: 3}.get(typ)
        if slot is not None:
            units[slot] = (ctrcan if ctrcan else 1.0, fmember or 0.0)

    def conv(slot, v):
        if v is None:
            return None
        f, s = units[slot]
        return v / f + s

    def f32(v):
        # The calculation's columns are single precision in the loaders' records.
        import struct
        return None if v is None else struct.unpack("f", struct.pack("f", v))[0]

    # Every table read once (a town on the server answers each statement through a process of its own).
    def table(conn, sql):
        out = {}
        for r in conn.execute(sql).fetchall():
            out.setdefault(r[0], r[1:])
        return out

    lnode = {"lnode": table(calc, "SELECT LNODE, NUMNODE, HEAD FROM lnode")}
    ledge = {"ledge": table(calc, "SELECT NLEDGE, FLAGB, FLOW, LNODE, ALNODE, NBRANCH FROM ledge")}
    if second:
        lnode["lnodec"] = table(calc, "SELECT LNODE, NUMNODE, HEAD FROM lnodec")
        ledge["ledgec"] = table(calc, "SELECT NLEDGE, FLAGB, FLOW, LNODE, ALNODE, NBRANCH FROM ledgec")
    node = table(net, "SELECT NUMNODE, NAMENODE, GEOHNODE, INDNODE FROM node")
    comcons = table(calc, "SELECT NUMNODE, HBUILD FROM comcons")
    # A pipe's sections of one side: the first section's diameter, the sections' lengths summed.
    site = {}
    for nbranch, tfb, diam, length in net.execute(
            "SELECT NBRANCH, TFB, DIAM, LENGTH FROM site ORDER BY NBRANCH, TFB, NSITE").fetchall():
        d, total = site.get((nbranch, tfb), (f32(diam or 0.0), 0.0))
        site[(nbranch, tfb)] = (d, total + (f32(length) or 0.0))
    branches = net.execute("SELECT NUMNODE, ANUMNODE FROM branch").fetchall()
    path_rows = calc.execute("SELECT USEORDER, NUM, VIDOBJ FROM pathobj%s WHERE NUMPATH=? ORDER BY USEORDER" % c,
                             (path,)).fetchall()

    # The two calculations number their nodes and edges apart: a row of the second calculation's
    # lines (with SECOND) is looked up in lnodec / ledgec only, every other row in lnode / ledge. A
    # second node at a position, -(100 U + 4), is of the calculation of U.
    def own(u, first, other):
        line = int(u / -100) if u < 0 else u
        return other if second and line > 0 and (line - 1) % 4 in (2, 3) else first

    on_path = set()
    for u, num, vid in path_rows:
        r = lnode[own(u, "lnode", "lnodec")].get(num) if vid == 3 else None
        if r is not None:
            on_path.add(r[0])
    nodes = {}
    for u, num, vid in path_rows:
        if vid != 3:
            continue
        r = lnode[own(u, "lnode", "lnodec")].get(num)
        if r is None:
            sys.exit("path node %d (use order %d) is not in its calculation" % (num, u))
        hnode, head = r
        name, geoh, ind = node[hnode]
        # The house level: the node's own consumer, else the highest consumer beside it off the path.
        house = 0.0
        if hnode in comcons:
            house = comcons[hnode][0] or 0.0
        else:
            neighbours = [a for (n, a) in branches if n == hnode] + [n for (n, a) in branches if a == hnode]
            for nb in neighbours:
                if nb in comcons and nb not in on_path and (comcons[nb][0] or 0) > house:
                    house = comcons[nb][0]
        nodes[u] = dict(name=name, geoh=f32(geoh), head=f32(head), house=house, ind=ind, lnode=num)

    edges = []
    for u, num, vid in path_rows:
        if vid != 0:
            continue
        r = ledge[own(u, "ledge", "ledgec")].get(num)
        if r is None:
            continue
        flagb, flow, ln, aln, nbranch = r
        sd = site.get((nbranch, flagb))
        diam, length = (sd[0], f32(sd[1])) if sd else (0.0, 0.0)
        at = nodes.get(u)
        if at is None or ((at["lnode"] == ln) != (ln < aln)):
            flow = -flow
        edges.append(dict(u=u, kind=flagb, flow=flow, diam=diam, length=length))

    greatest = max([u for u in nodes] + [0])
    n = -(-greatest // R)
    pos = [dict(name="", geoh=0.0, house=0.0, length=0.0, u=-1, ind=0, heads=[NO] * 9, kind=-1,
                flow1=NO, diam1=NO, flow2=NO, diam2=NO) for _ in range(n)]
    for u in sorted(nodes):
        if u < 0:
            continue
        node = nodes[u]
        p, k = (u - 1) // R, (u - 1) % R
        q = pos[p]
        if q["u"] == -1:
            q.update(name=node["name"], geoh=node["geoh"], house=node["house"], u=u, ind=node["ind"])
        q["heads"][1 + k] = node["head"]
    for e in edges:
        p = (e["u"] - 1) // R + 1
        if p >= n:
            continue
        q = pos[p]
        if q["kind"] == -1:
            q["length"], q["kind"] = e["length"], e["kind"]
        if (e["u"] - 1) % 2 == 0:
            q["flow1"], q["diam1"] = e["flow"], e["diam"]
        else:
            q["flow2"], q["diam2"] = e["flow"], e["diam"]

    def heads(q):
        return [q["heads"][cc] for cc in range(1, 5)]

    points = []
    i = 0
    while i < n:
        q = pos[i]
        start = heads(q)
        extra = [NO] * 4
        cut = False
        if i + 1 >= n:
            end, nxt = start, n
        else:
            kind = pos[i + 1]["kind"]
            if kind in (1, 2):
                end, nxt = start, i + 1
            elif kind == 11:
                if i + 2 < n:
                    end, nxt = heads(pos[i + 2]), i + 3
                else:
                    cut = True
            elif kind == 13 and i + 2 < n and pos[i + 2]["kind"] == 11:
                if i + 3 < n:
                    h13, h11, after = heads(pos[i + 1]), heads(pos[i + 2]), heads(pos[i + 3])
                    end = after
                    extra = [h11[0], NO, h11[2], NO]
                    for cc in (1, 3):
                        a, b, d = start[cc], h13[cc], after[cc]
                        extra[cc] = NO if NO in (a, b, d) else a - b + d
                    nxt = i + 4
                else:
                    cut = True
            elif kind == 10:
                if i + 2 < n:
                    n2 = heads(pos[i + 2])
                    if i + 3 < n and pos[i + 3]["kind"] in (13, 6):
                        n3 = heads(pos[i + 3])
                        end, extra = n3, list(n2)
                        if all(v is not NO for v in (start[1], start[3], n2[1], n2[3], n3[1], n3[3])):
                            for cc in (1, 3):
                                extra[cc] = n3[cc] - n2[cc] + start[cc]
                        nxt = i + 4
                    else:
                        end, nxt = n2, i + 3
                else:
                    cut = True
            else:
                end, nxt = heads(pos[i + 1]), i + 2
        if cut:
            # A station cut by the end of the path: the point keeps its own heads and ends the graph.
            end, nxt = start, n
        # The extras of the point's position, the first of each line: that line's head after the
        # node's element (an extra's use order is -100 times that of the row of its line).
        done = set()
        for x in sorted(u for u in nodes if u < 0):
            line = int(x / -100)
            if not cut and q["u"] != -1 and line >= 1 and (line - 1) // R == i and (line - 1) % R not in done:
                done.add((line - 1) % R)
                end = list(end)
                end[(line - 1) % R] = nodes[x]["head"]
        g = q["geoh"]

        def absolute(v):
            return None if v is None else conv(1, v) + conv(1, g)

        row = [q["name"], conv(1, g), conv(1, q["house"]) + conv(1, g), q["length"], conv(0, q["flow1"]),
               conv(3, q["diam1"]), conv(0, q["flow2"]), conv(3, q["diam2"])]
        for cc in range(4 if second else 2):
            row += [absolute(start[cc]), absolute(end[cc]), absolute(extra[cc])]
        points.append(row)
        i = nxt
    for row in points[:255]:
        print("\t".join(str(v) if not isinstance(v, float) else repr(v) for v in row))


if __name__ == "__main__":
    main()
