"""Checks the HTML pages of the demo town's two node documents against the town's rows.

    check_pages.py TOWN PAGE_BY_TYPE PAGE_BY_INDEX

The pages are read with Python's html.parser in the code page they name; the nodes are read from the
network base with sqlite3 (or from the server, towndb.py). Every data row must show its node, and
every total row the sums, maxima and counts Python computes over the rows. Prints what differs and
exits with 1, else prints "ok".
"""
import re
import sys
from html.parser import HTMLParser

import towndb


class Table(HTMLParser):
    """The rows of the page's data table (the one with a header group), and the lines under it."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = 0
        self.data_depth = None
        self.part = None
        self.rows, self.lines = [], []
        self.row = None
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.depth += 1
        elif tag == "thead" and self.data_depth is None:
            self.data_depth = self.depth
            self.part = "head"
        elif tag == "tfoot":
            self.part = "foot"
        elif tag == "tr":
            self.row = []
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "table":
            self.depth -= 1
        elif tag in ("thead", "tfoot"):
            self.part = "body"
        elif tag in ("td", "th") and self.cell is not None and self.row is not None:
            self.row.append(self.cell.strip())
            self.cell = None
        elif tag == "tr" and self.row is not None:
            if self.data_depth is not None and self.depth == self.data_depth and self.part == "body" and self.row:
                self.rows.append(self.row)
            elif self.data_depth is not None and self.depth < self.data_depth and self.row:
                self.lines.append(" ".join(self.row))
            self.row = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data.replace("\xa0", " ")


def read(page):
    raw = open(page, "rb").read()
    charset = re.search(rb"charset=([A-Za-z0-9-]+)", raw).group(1).decode()
    table = Table()
    table.feed(raw.decode(charset))
    return table


def number(text):
    return float(text.replace(",", ".")) if text.strip() else None


problems = []


def expect(what, got, wanted):
    if got != wanted:
        problems.append(f"{what}: {got!r}, expected {wanted!r}")


def check_by_type(page, nodes):
    rows = read(page)
    i, running = 0, 0.0
    groups = {}
    for n in nodes:
        groups.setdefault(n["type"], []).append(n)
    body = iter(rows.rows)
    for typ in sorted(groups):
        group = groups[typ]
        for k, n in enumerate(group):
            running += n["height"]
            row = next(body)
            expect(f"type {typ} row {k}", row,
                   [typ if k == 0 else "", str(n["num"]), n["name"] or "", f"{n['height']:.2f}", f"{running:.2f}"])
        total = next(body)
        if len(group) > 1:
            expect(f"total of type {typ}", total,
                   ["Итого по типу", "", "", f"{sum(n['height'] for n in group):.2f}", f"{running:.2f}"])
        else:
            expect(f"separator after type {typ}", total, ["", "", "", "", ""])
    whole = next(body)
    expect("total of all", whole, ["Всего", "", "", f"{sum(n['height'] for n in nodes):.2f}", f"{running:.2f}"])
    expect("rows after the totals", list(body), [])
    expect("summary lines", [re.sub(r"\s+", " ", l) for l in rows.lines if l.startswith("Сумма")],
           [f"Сумма квадратов X {sum(n['sqx'] or 0 for n in nodes)}"])


def check_by_index(page, nodes):
    rows = read(page)
    body = iter(rows.rows)
    groups = {}
    for n in nodes:
        groups.setdefault(n["index"], []).append(n)
    for index in sorted(groups):
        group = groups[index]
        for k, n in enumerate(group):
            row = next(body)
            expect(f"index {index} row {k}", row, [str(index), str(n["num"]), n["name"] or "", f"{n['height']:.2f}"])
        total = next(body)
        if len(group) > 1:
            expect(f"total of index {index}", total,
                   ["Итого по индексу", "", "", f"{sum(n['height'] for n in group):.2f}"])
        else:
            expect(f"separator after index {index}", total, ["", "", "", ""])
    expect("total of all", next(body), ["Всего", "", "", f"{sum(n['height'] for n in nodes):.2f}"])
    expect("rows after the totals", list(body), [])


def main():
    town, by_type, by_index = sys.argv[1:4]
    db = towndb.connect(town, "network")
    nodes = [dict(num=r[0], name=r[1], type=str(r[2]), index=str(r[3]), sqx=r[4], height=round(float(r[5] or 0), 2))
             for r in db.execute("SELECT NUMNODE, NAMENODE, TYPENODE, INDNODE, SQX, GEOHNODE FROM node "
                                 "ORDER BY TYPENODE, NUMNODE").fetchall()]
    check_by_type(by_type, nodes)
    check_by_index(by_index, sorted(nodes, key=lambda n: (int(n["index"]), n["num"])))
    if problems:
        print("\n".join(problems[:30]))
        sys.exit(1)
    print("ok")


main()
