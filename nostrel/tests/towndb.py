"""Reads a base of a demo town for the checking scripts, wherever the town keeps it.

    connect(town, "calc") -> a connection with execute(sql, params=())

A base is the file TOWN/<name>.mdb, read with sqlite3 (the driver's text collation JETNOCASE
included). A town made on a PostgreSQL server has no such file: its odbc.ini names the database,
and the base is the schema of that name, read with the pgrows tool (its path in ULM_PGROWS), which
quotes the schema's names as stored and gives every value as SQLite's text. Values come back typed
as sqlite3 gives them: whole numbers as int, other numbers as float, NULL as None. Parameters (?)
are written into the statement as literals there.
"""
import json
import os
import re
import sqlite3
import subprocess


def _nocase(a, b):
    a, b = a.casefold(), b.casefold()
    return (a > b) - (a < b)


def _value(text):
    if text == "":
        return None
    if re.fullmatch(r"-?\d+", text):
        return int(text)
    try:
        return float(text)
    except ValueError:
        return text


def _literal(v):
    if v is None:
        return "NULL"
    if isinstance(v, bool):
        return "1" if v else "0"
    if isinstance(v, (int, float)):
        return repr(v)
    return "'" + str(v).replace("'", "''") + "'"


def _bind(sql, params):
    """The statement with each ? outside quotes replaced by its parameter's literal."""
    out, values, quote = [], iter(params), None
    for c in sql:
        if quote:
            quote = None if c == quote else quote
        elif c in "'\"":
            quote = c
        elif c == "?":
            c = _literal(next(values))
        out.append(c)
    return "".join(out)


class _Rows(list):
    def fetchall(self):
        return list(self)

    def fetchone(self):
        return self[0] if self else None


class ServerBase:
    def __init__(self, database, schema):
        self.database, self.schema = database, schema
        self.tool = os.environ.get("ULM_PGROWS", "")
        if not self.tool:
            raise RuntimeError("ULM_PGROWS names no pgrows tool: the base is on a server")

    def execute(self, sql, params=()):
        run = subprocess.run([self.tool, self.database, self.schema, _bind(sql, params)], capture_output=True,
                             check=False)
        if run.returncode != 0:
            raise RuntimeError(f"{sql}: {run.stderr.decode(errors='replace')}")
        return _Rows(tuple(_value(v) for v in row) for row in json.loads(run.stdout))


def connect(town, base):
    path = os.path.join(town, base + ".mdb")
    if os.path.exists(path):
        db = sqlite3.connect(path)
        db.create_collation("JETNOCASE", _nocase)
        return db
    database = ""
    with open(os.path.join(town, "odbc.ini"), encoding="utf-8", errors="replace") as ini:
        for line in ini:
            if line.startswith("Database="):
                database = line[len("Database="):].strip()
    if not database:
        raise RuntimeError(f"{path} does not exist and {town}/odbc.ini names no server database")
    return ServerBase(database, base)


def report(findings, most=100):
    """Prints the first findings (or "ok") and gives the exit code of a checker: their count."""
    for f in findings[:most]:
        print(f)
    if not findings:
        print("ok")
    return min(len(findings), most)
