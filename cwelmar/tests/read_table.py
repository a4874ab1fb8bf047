#!/usr/bin/env python3
"""Reads a regime table page (TableA.htm) as a browser would: the charset its meta line declares,
then every row of the table, its header and data cells. Prints the charset on the first line and
one row per line, cells separated by tabs, in UTF-8."""
import re
import sys
from html.parser import HTMLParser


class Rows(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None and self.rows:
            self.rows[-1].append(" ".join(self.cell.split()))
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


raw = open(sys.argv[1], "rb").read()
charset = re.search(rb"charset=([A-Za-z0-9-]+)", raw).group(1).decode()
parser = Rows()
parser.feed(raw.decode(charset))
out = [charset] + ["\t".join(r) for r in parser.rows if r]
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
