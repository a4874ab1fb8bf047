"""Checks the framed view's pages of the demo town's two node documents against the town's rows.

    check_framed.py TOWN FOLDER

FOLDER holds the pages _doc00.htm ... _print01.htm. They are read with Python's html.parser: the
frameset's frames, the side cells with their row spans and the totals' names, the data cells and
the totals' values, which must be Python's sums and maxima over the rows. Prints what differs and
exits with 1, else prints "ok".
"""
import os
import sys
from html.parser import HTMLParser

import towndb


class Page(HTMLParser):
    """The frames of a frameset page, or the rows of a table page: lists of (text, attributes)."""

    def __init__(self, path):
        super().__init__(convert_charrefs=True)
        self.frames, self.rows = [], []
        self.cell = None
        raw = open(path, "rb").read()
        self.feed(raw.decode("cp1251"))

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "frame":
            self.frames.append((a.get("name"), a.get("src")))
        elif tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = ["", a]

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.rows[-1].append((self.cell[0].strip(), self.cell[1]))
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell[0] += data


problems = []


def expect(what, got, wanted):
    if got != wanted:
        problems.append(f"{what}: {got!r}, expected {wanted!r}")


def texts(row):
    return [t for t, _ in row]


def f1(v):
    return f"{v:.1f}"


def check_frames(folder, n):
    page = Page(os.path.join(folder, f"_doc{n:02d}.htm"))
    expect(f"frames of document {n}", page.frames,
           [("topFrame", f"_par{n:02d}.htm"), ("topFrame2", f"_lefthead{n:02d}.htm"), ("leftFrame", f"_bok{n:02d}.htm"),
            ("topFrame1", f"_headframe{n:02d}.htm"), ("mainFrame", f"_mainframe{n:02d}.htm")])


def check_by_type(folder, nodes):
    check_frames(folder, 0)
    bok = iter(Page(os.path.join(folder, "_bok00.htm")).rows)
    main = iter(Page(os.path.join(folder, "_mainframe00.htm")).rows)
    groups = {}
    for n in nodes:
        groups.setdefault(n["type"], []).append(n)
    for typ in sorted(groups):
        group = groups[typ]
        for k, n in enumerate(group):
            side = next(bok)
            if k == 0:
                expect(f"side cell of type {typ}", [(t, a.get("rowspan")) for t, a in side], [(typ, str(len(group)))])
            else:
                expect(f"row {k} inside type {typ}", side, [])
            expect(f"data of node {n['num']}", texts(next(main)),
                   [str(n["num"]), n["name"] or "", f"{n['height']:.2f}", f"{n['height']:.2f}"])
        if len(group) > 1:
            expect(f"total name of type {typ}", texts(next(bok)), ["Итого по типу"])
            expect(f"total of type {typ}", texts(next(main)),
                   ["", "", f1(sum(n["height"] for n in group)), f1(max(n["height"] for n in group))])
    expect("total name of all", texts(next(bok)), ["Всего"])
    expect("total of all", texts(next(main)),
           ["", "", f1(sum(n["height"] for n in nodes)), f1(max(n["height"] for n in nodes))])
    expect("side rows after the totals", list(bok), [])
    expect("data rows after the totals", list(main), [])


def check_by_index(folder, nodes):
    check_frames(folder, 1)
    bok = iter(Page(os.path.join(folder, "_bok01.htm")).rows)
    main = iter(Page(os.path.join(folder, "_mainframe01.htm")).rows)
    for n in nodes:
        expect(f"index of node {n['num']}", texts(next(bok)), [n["index"]])
        expect(f"data of node {n['num']}", texts(next(main)), [str(n["num"]), n["name"] or "", f"{n['height']:.2f}"])
    expect("total name of all", texts(next(bok)), ["Всего"])
    expect("total of all", texts(next(main)), ["", "", f1(sum(n["height"] for n in nodes))])
    expect("side rows after the totals", list(bok), [])


def main():
    town, folder = sys.argv[1:3]
    db = towndb.connect(town, "network")
    nodes = [dict(num=r[0], name=r[1], type=str(r[2]), index=str(r[3]), height=round(float(r[4] or 0), 2))
             for r in db.execute("SELECT NUMNODE, NAMENODE, TYPENODE, INDNODE, GEOHNODE FROM node "
                                 "ORDER BY TYPENODE, NUMNODE").fetchall()]
    check_by_type(folder, nodes)
    check_by_index(folder, sorted(nodes, key=lambda n: (int(n["index"]), n["num"])))
    if problems:
        print("\n".join(problems[:30]))
        sys.exit(1)
    print("ok")


main()
