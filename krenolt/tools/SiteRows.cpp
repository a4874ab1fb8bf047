// The pipe sections of a branch cut at a node: each pipe's sections are divided where the node lies.
#include "krenolt/SiteRows.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "semvolt/DatabNet.h"

namespace {

// Columns that grow with a section's length: its resistances (of the heat and water networks, and
// of the three flow ranges of the gas network).
const char* const kByLength[] = {"RES", "RESL", "RESM", "RESH", "RESFL", "RESFM", "RESFH"};

struct Section {
  long nsite = 0;
  double length = 0;
};

CString Number(double v) {
  CString s;
  s.Format("%.17g", v);
  return s;
}

}  // namespace

bool CorrNewSite(CDatabNet* net, long B, long NB, double share, bool* divided, bool byLine) {
  if (divided) *divided = false;
  if (!net) return false;
  if (net->isTable("site") < 0) return true;
  CString sql;
  sql.Format("SELECT * FROM site WHERE NBRANCH = %ld", B);
  CRecordNet rs(net, sql);
  if (rs.OpenNet(sql, 0, "", CRecordset::forwardOnly) != 1) return false;
  // The table's columns: the key of a section, its length, what is shared by length, the rest copied.
  CStringArray names;
  int tfb = -1, nsite = -1, length = -1, nline = -1;
  for (short i = 0; i < rs.GetODBCFieldCount(); ++i) {
    CODBCFieldInfo info;
    rs.GetODBCFieldInfo(i, info);
    CString name = info.m_strName;
    name.MakeUpper();
    if (name == "TFB") tfb = i;
    if (name == "NSITE") nsite = i;
    if (name == "LENGTH") length = i;
    if (name == "NLINE" && byLine) nline = i;
    names.Add(name);
  }
  // The sections of one pipe, and in a network of several lines of one line of it, run along the
  // branch in their order; a line without a number is one of its own.
  struct Key {
    long pipe;
    bool numbered;
    long line;
    bool operator<(const Key& o) const {
      return std::tie(pipe, numbered, line) < std::tie(o.pipe, o.numbered, o.line);
    }
  };
  std::map<Key, std::vector<Section>> pipes;
  if (nsite >= 0 && length >= 0)
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString t, n, l, ln;
      if (tfb >= 0) rs.GetFieldValueNet(short(tfb), t);
      if (nline >= 0) rs.GetFieldValueNet(short(nline), ln);
      rs.GetFieldValueNet(short(nsite), n);
      rs.GetFieldValueNet(short(length), l);
      pipes[{atol(t), !ln.IsEmpty(), atol(ln)}].push_back({atol(n), atof(l)});
    }
  rs.Close();
  // The new branch numbers its sections from 1 on each pipe, its lines one after another.
  std::map<long, long> nextOfPipe;
  for (auto& [key, list] : pipes) {
    const long pipe = key.pipe;
    long& next = nextOfPipe.try_emplace(pipe, 1).first->second;
    std::sort(list.begin(), list.end(), [](const Section& a, const Section& b) { return a.nsite < b.nsite; });
    double total = 0;
    for (const Section& s : list) total += s.length > 0 ? s.length : 0;
    const double cut = total * share, eps = 1e-6;
    CString where, pipeKey;
    where.Format(" WHERE NBRANCH = %ld", B);
    if (tfb >= 0) pipeKey.Format(" AND TFB = %ld", pipe);
    where += pipeKey;
    double start = 0;
    for (const Section& s : list) {
      const double len = s.length > 0 ? s.length : 0, end = start + len;
      CString row;
      row.Format("%s AND NSITE = %ld", where.GetString(), s.nsite);
      const double from = start;
      start = end;
      if (end <= cut + eps) continue;  // before the node: stays
      if (from >= cut - eps) {
        // After the node: goes to the new branch.
        CString move;
        move.Format("UPDATE site SET NBRANCH = %ld, NSITE = %ld", NB, next++);
        if (net->ExecuteSQLNet(move + row) != 1) return false;
        if (divided) *divided = true;
        continue;
      }
      // The node lies in this section: its part beyond the node is a copy on the new branch.
      const double first = (cut - from) / len, second = (end - cut) / len;
      CString columns, values;
      for (int i = 0; i < names.GetSize(); ++i) {
        const CString& c = names[i];
        CString v = "[" + c + "]";
        if (c == "NBRANCH")
          v.Format("%ld", NB);
        else if (c == "NSITE")
          v.Format("%ld", next);
        else if (c == "LENGTH")
          v = Number(end - cut);
        else
          for (const char* r : kByLength)
            if (c == r) v = "[" + c + "] * " + Number(second);
        columns += (i ? ", [" : "[") + c + "]";
        values += (i ? ", " : "") + v;
      }
      ++next;
      if (net->ExecuteSQLNet("INSERT INTO site (" + columns + ") SELECT " + values + " FROM site" + row) != 1)
        return false;
      CString keep = "UPDATE site SET LENGTH = " + Number(cut - from);
      for (int i = 0; i < names.GetSize(); ++i)
        for (const char* r : kByLength)
          if (names[i] == r) keep += ", [" + names[i] + "] = [" + names[i] + "] * " + Number(first);
      if (net->ExecuteSQLNet(keep + row) != 1) return false;
      if (divided) *divided = true;
    }
  }
  return true;
}
