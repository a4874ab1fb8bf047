"""Writes the inner structure of demo-town nodes read straight from the town's bases, in the form
of the structure test's dump: the node, its exits in exit order, then its edges, pumps and
regulators sorted as text.

    check_structure.py TOWN [NODE ...]      (every node with inner edges when none is given)

The rules are the loader's: a valve's turns default to 100, its position to 1; a named edge shows
the valve's diameter, an unnamed one the edge's; the level and line type of an edge come from its
map object, else from the first level of its line type; a node's position is the first point of its
outline, or the middle of the second and third for a node drawn by type 1; pumps and regulators
joined with their states rename the edges they stand on (pumps only edges of kind 10).
"""
import configparser
import os
import struct
import sys

import towndb


def settings(town):
    ini = configparser.ConfigParser(strict=False)
    ini.read(os.path.join(town, "city3", "gengen.ini"), encoding="cp1251")
    for section in ini.sections():
        for key, value in ini.items(section):
            if key.upper() == "VOSPRA":
                return int(value)
    return 0


def f32(v):
    """The value as a single-precision number, as the loader keeps coordinates."""
    return struct.unpack("f", struct.pack("f", v))[0]


def fmt1(v):
    return "%.1f" % (v or 0.0)


def main():
    town = sys.argv[1]
    net, city, scr = (towndb.connect(town, b) for b in ("network", "city", "graphics"))
    vospra = settings(town)
    nodes = [int(n) for n in sys.argv[2:]] or [
        r[0] for r in net.execute("SELECT DISTINCT NUMNODE FROM edge ORDER BY NUMNODE").fetchall()]
    tplev = city.execute("SELECT TYPE, DLEVEL FROM tplev WHERE VIDOBJ=4").fetchall()
    levels = []
    for (typbline, levmn, levmx) in city.execute(
            "SELECT TYPBLINE, LEVMN, LEVMX FROM tpline WHERE VIDOBJ=4 ORDER BY TYPBLINE").fetchall():
        if tplev:
            candidates = [lev for (t, lev) in tplev if t == typbline]
        else:
            lo, hi = sorted((levmn or 0, levmx or 0))
            candidates = range(lo, hi + 1)
        for lev in candidates:
            if lev not in levels:
                levels.append(lev)
    # Every table read once (on a server each statement is a process of its own).
    names = dict(net.execute("SELECT NUMNODE, NAMENODE FROM node").fetchall())
    types = dict(net.execute("SELECT NUMNODE, TYPENODE FROM node").fetchall())
    branch = {r[0]: r[1:] for r in net.execute("SELECT NBRANCH, NUMNODE, ANUMNODE, NPARAL FROM branch").fetchall()}
    exits_of = {}
    for (num, nbranch, nodext) in net.execute("SELECT NUMNODE, NBRANCH, NODEXT FROM nodext").fetchall():
        exits_of.setdefault(num, []).append((nbranch, nodext))
    # The site at each end of a branch and pipe: the first in NSITE order and the last.
    first_diam, last_diam = {}, {}
    for (nbranch, tfb, diam) in net.execute("SELECT NBRANCH, TFB, DIAM FROM site ORDER BY NSITE").fetchall():
        first_diam.setdefault((nbranch, tfb), diam)
        last_diam[(nbranch, tfb)] = diam
    corresp = {}
    for (t, typescr, struct_) in city.execute("SELECT TYPENODE, TYPESCR, STRUCT FROM corresp").fetchall():
        corresp.setdefault(t, (typescr, struct_))
    outline = {}
    for (num, x, y) in scr.execute("SELECT NUM, X, Y FROM scrxy WHERE VIDOBJ=3 ORDER BY NUM, NPOINT").fetchall():
        outline.setdefault(num, []).append((x, y))
    edge_objects = {r[0]: r[1:] for r in scr.execute("SELECT NUM, DLEVEL, TYPE FROM scr WHERE VIDOBJ=4").fetchall()}
    valves = {r[0]: r[1:] for r in net.execute(
        "SELECT NEDGE, NAMOBJ, FROLLV, NUMROLLV, DIAMV, CODTV, PERCOPN, CODEQUIP, INPUT FROM valve").fetchall()}
    edges_of = {}
    for r in net.execute("SELECT NUMNODE, NEDGE, CODDISP1, NNODE1, CODDISP2, NNODE2, DIAMEDGE, TPEDGE, FCODEDGE, "
                         "WHATEQ FROM edge").fetchall():
        edges_of.setdefault(r[0], []).append(r[1:])
    # Each table alone (a join would name one column of two spellings, pump.vidobj and
    # stateqp.VIDOBJ); the states join here by name, node and object kind.
    states = {(r[0], r[1], r[2]): (r[3], r[4]) for r in net.execute(
        "SELECT NUMNODE, NAMOBJ, VIDOBJ, STATEC, STATEN FROM stateqp").fetchall()}
    equipment = {}
    for table in ("pump", "regulat"):
        for r in net.execute("SELECT NUMNODE, NEDGE, NAMOBJ, INPUTCODDISP, INPUTNNODE, VIDOBJ, CODEQUIP, INPUT FROM " +
                             table).fetchall():
            equipment.setdefault((table, r[0]), []).append(r[1:])
    out = []
    for node in nodes:
        exits = sorted(exits_of.get(node, []))
        name, typenode = names[node], types[node]
        typescr, struct = corresp[typenode]
        branches = len({e[0] for e in exits})
        odd = sum(1 for e in exits if e[1] % 2 == 1)
        pts = outline[node]
        if typescr == 1:
            x, y = (f32(f32(f32(pts[1][i]) + f32(pts[2][i])) * 0.5) for i in (0, 1))
        else:
            x, y = f32(pts[0][0]), f32(pts[0][1])
        out.append("node %d name=%s type=%d scr=%d struct=%d branches=%d extra=%d odd=%d even=%d at=%.2f,%.2f" % (
            node, name, typenode, typescr, struct or 0, branches, len(exits) - branches, odd, len(exits) - odd, x, y))
        for (nbranch, nodext) in exits:
            start, end, nparal = branch[nbranch]
            here = start == node
            diam = (first_diam if here else last_diam).get((nbranch, 2 - nodext % 2))
            out.append("exit %d %d far=%s here=%d paral=%d diam=%s line=%d" % (
                nbranch, nodext, names[end] if here else names[start], 1 if here else 0, nparal or 0,
                fmt1(10.0 if diam is None else diam), 2 - nodext % 2))
        rows = []
        edges = {}
        for (nedge, c1, n1, c2, n2, diamedge, tpedge, fcod, whateq) in edges_of.get(node, []):
            (vname, frollv, numrollv, diamv, codtv, percopn, codequip, inp) = valves.get(nedge, (None,) * 8)
            vname = (vname or "").strip()
            kind = whateq
            turns, pos = 1, 1
            if kind in (1, 80):
                turns = 100 if numrollv is None else numrollv
                if frollv is not None:
                    pos = frollv
            obj = edge_objects.get(nedge)
            if obj:
                level, tp = obj
            else:
                tp = tpedge
                match = [lev for (t, lev) in tplev if t == tpedge]
                level = match[0] if match else (levels[0] if levels else 0)
            flags = (2 if codequip else 0) + (1 if inp else 0)
            edges[nedge] = dict(c=(c1, n1, c2, n2), name=vname, kind=kind, turns=turns, pos=pos,
                                diam=diamv if vname else diamedge, fromedge=0 if vname else 1, diamedge=diamedge,
                                percopn=turns if percopn is None else percopn, fcod=fcod,
                                codtv=(codtv or 0) if vospra > 0 else -1, flags=flags, tp=tp, level=level)
        for (table, kinds) in (("pump", (10,)), ("regulat", None)):
            for (nedge, pname, incod, innode, vidobj, codequip, inp) in equipment.get((table, node), []):
                if vidobj != 3 or (node, pname, vidobj) not in states:
                    continue
                statec, stn = states[(node, pname, vidobj)]
                label = "pump" if table == "pump" else "regulator"
                rows.append("%s %d name=%s in=%d:%d state=%d/%d" % (label, nedge, pname, incod or 0, innode or 0,
                                                                    statec or 0, stn or 0))
                e = edges.get(nedge)
                if e is not None and (kinds is None or e["kind"] in kinds):
                    e.update(name=pname, pos=statec or 0, percopn=stn or 0, turns=incod or 0, codtv=innode or 0)
                    if table == "pump":
                        e["flags"] = (2 if codequip else 0) + (1 if inp else 0)
        for nedge, e in edges.items():
            rows.append("edge %d %d:%d %d:%d name=%s kind=%d turns=%d pos=%d diam=%s fromedge=%d diamedge=%s "
                        "percopn=%d fcod=%d codtv=%d flags=%d tp=%d level=%d" % (
                            nedge, *e["c"], e["name"], e["kind"], e["turns"], e["pos"], fmt1(e["diam"]),
                            e["fromedge"], fmt1(e["diamedge"]), e["percopn"], e["fcod"], e["codtv"], e["flags"],
                            e["tp"], e["level"]))
        out.extend(sorted(rows))
    sys.stdout.write("".join(line + "\n" for line in out))


if __name__ == "__main__":
    main()
