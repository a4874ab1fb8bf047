#!/usr/bin/env python3
"""Reads a reference page (Ref<n>.html, in the code page its head names) as a reader would: prints
each table row, the texts of its cells separated by tabs; a link cell is printed as its text followed
by " -> " and the address. A line "# " and the title precedes the rows of each document."""
import re
import sys
from html.parser import HTMLParser


class Rows(HTMLParser):
    def __init__(self):
        super().__init__()
        self.out, self.row, self.cell, self.title, self.font = [], None, None, None, False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "p" and a.get("align") == "center":
            self.title = ""
        elif tag == "tr":
            self.row = []
        elif tag == "td" and self.row is not None:
            self.cell = ""
        elif tag == "br" and self.cell is not None:
            self.cell += " "
        elif tag == "a" and self.cell is not None and "href" in a:
            self.href = a["href"]

    def handle_endtag(self, tag):
        if tag == "p" and self.title is not None:
            self.out.append("# " + self.title.strip())
            self.title = None
        elif tag == "a" and self.cell is not None and getattr(self, "href", None):
            self.cell += " -> " + self.href
            self.href = None
        elif tag == "td" and self.cell is not None:
            self.row.append(self.cell.strip())
            self.cell = None
        elif tag == "tr" and self.row is not None:
            self.out.append("\t".join(self.row))
            self.row = None

    def handle_data(self, data):
        if self.title is not None:
            self.title += data
        elif self.cell is not None:
            self.cell += data.replace("\xa0", " ")


raw = open(sys.argv[1], "rb").read()
m = re.search(rb"charset=([\w-]+)", raw)
text = raw.decode(m.group(1).decode() if m else "utf-8")
# "&nbsp" without its semicolon stands for an empty cell.
text = text.replace("&nbsp;", " ").replace("&nbsp", " ")
p = Rows()
p.feed(text)
sys.stdout.write("\n".join(p.out) + "\n")
