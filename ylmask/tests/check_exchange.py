"""Reads the exchange file DOC.EXC of the demo town's two node documents back as the records.

    check_exchange.py TOWN DOC.EXC

The file is read in code page 1251, its lines split into values at "&\\"; the records are checked
against the documents' shape and the grids against the town's rows. Prints what differs and exits
with 1, else prints "ok".
"""
import sys

import towndb

problems = []


def expect(what, got, wanted):
    if got != wanted:
        problems.append(f"{what}: {got!r}, expected {wanted!r}")


def main():
    town, path = sys.argv[1:3]
    text = open(path, "rb").read().decode("cp1251")
    expect("file end", text.endswith("\n"), False)
    lines = [line.split("&\\")[:-1] for line in text.split("\n")]
    for i, line in enumerate(lines):
        if not text.split("\n")[i].endswith("&\\"):
            problems.append(f"line {i} does not end with its separator")
    it = iter(lines)
    expect("kind", next(it), ["Д"])
    expect("mode and count", next(it), ["1", "2"])
    db = towndb.connect(town, "network")
    nodes = db.execute("SELECT NUMNODE, NAMENODE, TYPENODE, INDNODE, SQX, GEOHNODE FROM node "
                       "ORDER BY TYPENODE, NUMNODE").fetchall()
    types = []
    for n in nodes:
        if not types or types[-1][0] != str(n[2]):
            types.append([str(n[2]), 0])
        types[-1][1] += 1
    docs = [next(it) for _ in range(2)]
    rows = str(len(nodes))
    expect("first document", docs[0],
           ["Узлы сети по типам", "1", "6", rows, "6", str(len(types)), "0", "0", "7001", "1", "3", "0", "0"])
    expect("second document", docs[1], ["Узлы сети по индексам", "0", "4", rows, "0", "0", "0", "0", "7002", "0", "2",
                                         "0", "0"])
    expect("parameters", next(it), ["Сеть", "Демонстрационный город"])
    columns = [next(it) for _ in range(10)]
    expect("columns", [c[1] for c in columns], ["Тип", "Номер", "Наименование", "Отметка", "Нарастающим итогом",
                                                 "Квадрат X", "Индекс", "Номер", "Наименование", "Отметка"])
    expect("a column's record", columns[3], ["4", "Отметка", "9", "3", "1"])
    heads = [next(it) for _ in range(6)]
    expect("header cells", heads[0], ["1", "1", "Узел", "2"])
    sides = [next(it) for _ in range(len(types))]
    row = 1
    for (typ, count), side in zip(types, sides):
        expect(f"side cell of type {typ}", side, [str(row), "1", typ, str(count)])
        row += count
    for n in nodes:
        h = f"{float(n[5] or 0):.2f}"
        expect(f"grid row of node {n[0]}", next(it), ["", str(n[0]), n[1] or "", h, h, str(n[4] or "")])
    for n in sorted(nodes, key=lambda n: (n[3], n[0])):
        expect(f"second grid row of node {n[0]}", next(it), [str(n[3]), str(n[0]), n[1] or "", f"{float(n[5] or 0):.2f}"])
    totals = [next(it) for _ in range(5)]
    expect("totals", [t[1:3] for t in totals], [["Итого по типу", "0"], ["Всего", "0"], ["Сумма квадратов X", "1"],
                                                 ["Итого по индексу", "1"], ["Всего", "1"]])
    expect("lines after the totals", list(it), [])
    if problems:
        print("\n".join(problems[:30]))
        sys.exit(1)
    print("ok")


main()
