#!/usr/bin/env python3
"""Reads a document page (Doc.Htm, code page 1251) as a reader would: prints each row of its data
table, the texts of its cells separated by tabs. Rows whose cells are all empty (the table's
foot) are left out."""
import sys
from html.parser import HTMLParser


class Rows(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.row, self.cell, self.in_head = [], None, None, False

    def handle_starttag(self, tag, attrs):
        if tag == "thead":
            self.in_head = True
        elif tag == "tr":
            self.row = []
        elif tag == "td" and self.row is not None and not self.in_head:
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "thead":
            self.in_head = False
        elif tag == "td" and self.cell is not None:
            self.row.append(self.cell.strip())
            self.cell = None
        elif tag == "tr" and self.row is not None:
            if any(self.row):
                self.rows.append(self.row)
            self.row = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def main():
    with open(sys.argv[1], encoding="cp1251") as page:
        reader = Rows()
        reader.feed(page.read())
    for row in reader.rows:
        print("\t".join(row))


if __name__ == "__main__":
    main()
