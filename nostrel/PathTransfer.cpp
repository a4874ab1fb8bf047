// Transfer of a stored path to another variant of the calculation graph: the other line of a heat
// network, the nominal variant of a current-regime path, or the same path in a second base. The
// route is followed branch by branch: each edge of the path finds the edge of the same branch in
// the target variant, and each node the calculation node of the same network node on that branch.
#include <algorithm>
#include <map>

#include "Calc.h"
#include "core/MessageBox.h"
#include "nostrel/Paths.h"
#include "res/paths.h"
#include "tolvar/StrFunc.h"
#include "tolvar/SysPred.h"

namespace {

// A path object as the transfer reads it: the object, its network node and branch, and the
// calculation node or edge that corresponds to it in the target variant (-1 where none).
struct CPath {
  long NUM = -1, NUMNODE = -1, NBRANCH = -1, corrLNODE = -1, corrNLEDGE = -1;
  int FLAGB = -1;
};
typedef std::map<long, CPath> PathList;  // by USEORDER * 100 + k (source edges: by USEORDER)

long Value(const CString& s) {
  return s.IsEmpty() ? -1 : AsLong(s);
}

// Reads rows in USEORDER order; rows of one object are numbered k = 1, 2, ...
bool Load(CDatabNet* db, const CString& sql, bool keyByOrder, PathList& out,
          void (*fill)(const std::vector<CString>&, CPath&)) {
  out.clear();
  QueryRows rows;
  if (!ReadRows(db, sql, rows)) return false;
  long lastOrder = 0, k = 0;
  bool any = false;
  for (auto& r : rows) {
    long order = AsLong(r[0]);
    k = any && order == lastOrder ? k + 1 : 1;
    any = true;
    lastOrder = order;
    if (keyByOrder && k > 1) continue;  // a repeated source edge row counts once
    CPath row;
    row.NUM = Value(r[1]);
    fill(r, row);
    out[keyByOrder ? order : order * 100 + k] = row;
  }
  return true;
}

// What one transfer works with: the tables and column suffixes of the variants and their
// numbering (step, the source's offset and residue, the USEORDER shift to the target variant).
struct PathTransferState {
  bool heat = false, targetReturn = false, sourceReturn = false;
  CString cc, cc2, objTable, nameTable;
  long numpath = 0, person = 0;
  long step = 1, offset = 1, residue = 0, shift = 0;
};

PathTransferState PathInit(int system, int kind, int regime, long numpath, long person, int targetLine,
                           int sourceLine) {
  PathTransferState t;
  t.heat = IsSystemHeat(system);
  t.targetReturn = targetLine == 2;
  t.sourceReturn = sourceLine == 2;
  t.numpath = numpath;
  t.person = person;
  t.cc = GetCC(system, regime);
  t.cc2 = kind == 3 && regime == 2 ? CString() : t.cc;
  GetPathTableName(t.objTable, false, system, regime, true);
  GetPathTableName(t.nameTable, true, system, regime, true);
  t.step = !t.heat ? 1 : regime == 2 ? 4 : 2;
  t.offset = !t.heat ? 1 : regime == 2 ? (t.sourceReturn ? 4 : 3) : (t.sourceReturn ? 2 : 1);
  t.residue = t.offset % t.step;
  if (t.heat) {
    if (kind == 1) t.shift = long(t.targetReturn) - long(t.sourceReturn);
    if (kind == 2) t.shift = t.targetReturn ? 1 : -1;
    if (kind == 3) t.shift = t.targetReturn ? (t.sourceReturn ? -2 : -1) : (t.sourceReturn ? -3 : -2);
  }
  return t;
}

// The number a copy of a path takes in a comparison base, and whether its name row is there.
struct CopyPlace {
  long number = -1;
  bool named = false;
};

// A path of the comparison base is this path when its row holds the same person and name: the
// path's twin in a base made as a copy, or an earlier copy. An earlier copy carries no criterion;
// one made before copies carried their path's name has the default name under the path's number.
// The copy keeps the path's own number unless another path holds it there; it then replaces an
// earlier copy made elsewhere, or takes the first number free in both path tables. Nothing of
// another path is ever replaced. number -1: a base could not be read.
CopyPlace ChooseCopyPlace(CDatabNet* db, CDatabNet* out, const PathTransferState& t, CString& name) {
  CopyPlace place;
  const CString defaultName = NostrelText(IDS_PATH_DEFAULT_NAME);
  QueryRows source, rows, objects;
  if (!ReadRows(db, "SELECT NAMEPATH FROM " + t.nameTable + " WHERE NUMPATH=" + Num(t.numpath), source) ||
      !ReadRows(out, "SELECT NUMPATH, NAMEPATH, PERSON, MODEPATH FROM " + t.nameTable + " ORDER BY NUMPATH", rows) ||
      !ReadRows(out, "SELECT MAX(NUMPATH) FROM " + t.objTable, objects))
    return place;
  name = !source.empty() && !source[0][0].IsEmpty() ? source[0][0] : defaultName;
  auto ours = [&](const std::vector<CString>& r) { return !r[2].IsEmpty() && AsLong(r[2]) == t.person; };
  const std::vector<CString>* own = nullptr;
  long copy = -1, greatest = 0;
  for (auto& r : rows) {
    long number = AsLong(r[0]);
    greatest = std::max(greatest, number);
    if (number == t.numpath) own = &r;
    else if (copy < 0 && ours(r) && r[3].IsEmpty() && r[1] == name) copy = number;
  }
  if (!objects.empty() && !objects[0][0].IsEmpty()) greatest = std::max(greatest, AsLong(objects[0][0]));
  if (own && ours(*own) && ((*own)[1] == name || ((*own)[3].IsEmpty() && (*own)[1] == defaultName)))
    place = {t.numpath, true};
  else if (copy > 0)
    place = {copy, true};
  else if (!own)
    place = {t.numpath, false};
  else
    place = {greatest + 1, false};
  return place;
}

}  // namespace

// 0 when the path was transferred; 2, 7 and 10 for a request it refuses (told); -1 when a base
// could not be read or written (the copy's rows are as they were).
int MakeCorrespPath(int system, int kind, int regime, long numpath, long person, int targetLine, int sourceLine,
                    CDatabNet* db, CDatabNet* compDb, long* copyNumber) {
  constexpr int kTransferFailed = -1;
  if (copyNumber) *copyNumber = -1;
  const PathTransferState state = PathInit(system, kind, regime, numpath, person, targetLine, sourceLine);
  const bool heat = state.heat;
  int code = 0;
  if (kind < 1 || kind > 3)
    code = 2;
  else if (!heat && kind != 1)
    code = 10;
  else if (numpath <= 0)
    code = 7;
  if (code) {
    if (code == 2) AfxMessageBox(NostrelText(IDS_PATH_BAD_KIND, kind), MB_OK);
    if (code == 7) AfxMessageBox(NostrelText(IDS_PATH_BAD_NUMBER, int(numpath)), MB_OK);
    if (code == 10) AfxMessageBox(NostrelText(IDS_PATH_BAD_SYSTEM, system, kind), MB_OK);
    return code;
  }
  if (!db) return kTransferFailed;
  // A copy (into a comparison base): its place there is chosen before the path is read, so that the
  // caller reads the comparison by it also when the transfer ends early.
  CDatabNet* out = kind == 1 && compDb ? compDb : db;
  CopyPlace place{numpath, false};
  CString copyName = NostrelText(IDS_PATH_DEFAULT_NAME);
  if (kind == 1) {
    place = ChooseCopyPlace(db, out, state, copyName);
    if (place.number < 0) return kTransferFailed;
    if (copyNumber) *copyNumber = place.number;
  }
  const CString &cc = state.cc, &cc2 = state.cc2, &objTable = state.objTable, &nameTable = state.nameTable;
  const long step = state.step, offset = state.offset, residue = state.residue, shift = state.shift;
  int srcParity = state.sourceReturn ? 0 : 1, tgtParity = state.targetReturn ? 0 : 1;

  // The rows of the source variant.
  CString T = objTable;
  CString where = " WHERE " + T + ".NUMPATH=" + Num(numpath);
  if (step != 1) where += " AND abs(" + T + ".USEORDER Mod " + Num(step) + ")=" + Num(residue);
  CString order = " ORDER BY " + T + ".USEORDER, " + T + ".VIDOBJ DESC";
  CString nodeFrom = FormatNumbered("(%1!s! LEFT JOIN lnode%2!s! AS lnode ON %1!s!.NUM = lnode.LNODE) LEFT JOIN nodext "
                                    "ON (lnode.LNODE = nodext.LNODE%2!s! AND lnode.NUMNODE = nodext.NUMNODE)",
                                    T.GetString(), cc.GetString());
  CString nodeWhere = where + " AND " + T + ".VIDOBJ=3";
  if (heat) nodeWhere += " AND (nodext.NODEXT Mod 2 = " + Num(srcParity) + " OR nodext.NODEXT Is Null)";
  PathList srcNodes, srcEdges, tgtNodes, edgeCands;
  if (!Load(db,
            "SELECT " + T + ".USEORDER, " + T + ".NUM, lnode.NUMNODE, nodext.NBRANCH FROM " + nodeFrom +
                nodeWhere + order,
            false, srcNodes, [](const std::vector<CString>& r, CPath& row) {
              row.NUMNODE = Value(r[2]);
              row.NBRANCH = Value(r[3]);
            }))
    return kTransferFailed;
  if (kind == 2 && !srcNodes.empty()) {
    QueryRows rows;
    if (!ReadRows(db, "SELECT GLCOMP FROM lnode" + cc + " WHERE LNODE=" + Num(srcNodes.begin()->second.NUM), rows) ||
        rows.empty())
      return kTransferFailed;
  }
  CString edgeFrom = FormatNumbered("(%1!s! LEFT JOIN ledge%2!s! AS ledge ON %1!s!.NUM = ledge.NLEDGE) LEFT JOIN branch "
                                    "ON ledge.NBRANCH = branch.NBRANCH",
                                    T.GetString(), cc.GetString());
  CString edgeWhere = where + " AND " + T + ".VIDOBJ=0";
  if (!Load(db,
            "SELECT " + T + ".USEORDER, " + T + ".NUM, ledge.FLAGB, ledge.NBRANCH FROM " + edgeFrom +
                edgeWhere + order,
            true, srcEdges, [](const std::vector<CString>& r, CPath& row) {
              row.FLAGB = int(Value(r[2]));
              row.NBRANCH = Value(r[3]);
            }))
    return kTransferFailed;
  long last = step * long(srcEdges.size()) + offset;
  // In a network of several lines a branch has one edge and one end at a node per line: the
  // corresponding objects are those of the same line.
  const bool multi = IsSystemMultiline(system);
  // The same network nodes on the target line (or in the target regime).
  CString tgtWhere = nodeWhere;
  if (heat) tgtWhere += " AND nodext_1.NODEXT Mod 2 = " + Num(tgtParity);
  if (!Load(db,
            "SELECT " + T + ".USEORDER, " + T + ".NUM, lnode.NUMNODE, nodext.NBRANCH, nodext_1.LNODE" + cc2 +
                " FROM (" + nodeFrom +
                ") LEFT JOIN nodext AS nodext_1 ON (nodext_1.NUMNODE = nodext.NUMNODE AND nodext_1.NBRANCH = "
                "nodext.NBRANCH" +
                (multi ? " AND nodext_1.NLINE = nodext.NLINE" : "") + ")" + tgtWhere + order,
            false, tgtNodes, [](const std::vector<CString>& r, CPath& row) {
              row.NUMNODE = Value(r[2]);
              row.NBRANCH = Value(r[3]);
              row.corrLNODE = Value(r[4]);
            }))
    return kTransferFailed;
  // The edges of the same branches in the target variant.
  CString lines = heat ? " AND ledge.FLAGB In(" + Num(sourceLine == 2 ? 2 : 1) + ") AND ledge_1.FLAGB In(" +
                             Num(targetLine == 2 ? 2 : 1) + ")"
                       : CString(" AND ledge.FLAGB In(0) AND ledge_1.FLAGB In(0)");
  if (!Load(db,
            "SELECT " + T + ".USEORDER, " + T + ".NUM, ledge_1.FLAGB, ledge.NBRANCH, ledge_1.NLEDGE FROM (" +
                edgeFrom + ") LEFT JOIN ledge" + cc2 + " AS ledge_1 ON ledge_1.NBRANCH = branch.NBRANCH" +
                (multi ? " AND ledge_1.NLINE = ledge.NLINE" : "") + edgeWhere + lines + order,
            false, edgeCands, [](const std::vector<CString>& r, CPath& row) {
              row.FLAGB = int(Value(r[2]));
              row.NBRANCH = Value(r[3]);
              row.corrNLEDGE = Value(r[4]);
            }))
    return kTransferFailed;

  // Match position by position.
  struct Entry {
    long order;
    int vidobj;
    long num;
  };
  std::map<long, Entry> result;
  for (long U = offset; U <= last; U += step) {
    std::vector<long> matched;  // the target node reached over the edge before and the edge after
    for (long E : {U - step, U}) {
      if ((E == U - step && U <= offset) || (E == U && U >= last)) continue;
      auto src = srcEdges.find(E);
      if (src == srcEdges.end()) continue;
      int f = src->second.FLAGB;
      if (f != 0 && f != 1 && f != 2) continue;  // only pipe edges have candidates by branch
      const CPath* cand = nullptr;
      bool match = false;
      for (long k = 1; k <= 100; ++k) {
        auto it = edgeCands.find(E * 100 + k);
        if (it == edgeCands.end()) break;
        cand = &it->second;
        if (cand->NBRANCH == src->second.NBRANCH) {
          match = true;
          break;
        }
      }
      if (!match) continue;
      if (cand->corrNLEDGE != -1) result[2 * (E + shift) + 1] = {E + shift, 0, cand->corrNLEDGE};
      long branch = cand->NBRANCH, lnode = -1;
      for (long k = 1; k <= 100 && lnode == -1; ++k) {
        auto s = srcNodes.find(U * 100 + k);
        if (s == srcNodes.end()) break;
        for (long j = 1; j <= 100; ++j) {
          auto t = tgtNodes.find(U * 100 + j);
          if (t == tgtNodes.end()) break;
          if (t->second.NBRANCH == s->second.NBRANCH && t->second.NBRANCH == branch) {
            lnode = t->second.corrLNODE;
            break;
          }
        }
      }
      if (lnode != -1) matched.push_back(lnode);
    }
    if (matched.empty()) continue;
    long at = U + shift;
    result[2 * at] = {at, 3, matched[0]};
    if (matched.size() == 2 && matched[1] != matched[0]) {
      long second = -(100 * at + step);
      result[2 * second] = {second, 3, matched[1]};
    }
  }

  // Write the target variant in place of its old rows, name row first when the path has none.
  const long target = place.number;
  long targetResidue = ((offset + shift) % step + step) % step;
  CString condition = "NUMPATH=" + Num(target);
  if (step != 1) {
    // A second node at a position is stored as -(100 * U + step): its variant is that of U.
    CString s = Num(step), r = Num(targetResidue);
    condition += " AND ((USEORDER>=0 AND USEORDER Mod " + s + "=" + r + ") OR (USEORDER<0 AND ((-USEORDER-" + s +
                 ")\\100) Mod " + s + "=" + r + "))";
  }
  bool named = place.named;
  if (kind != 1) {
    QueryRows rows;
    if (!ReadRows(out, "SELECT NUMPATH FROM " + nameTable + " WHERE NUMPATH=" + Num(numpath), rows)) return kTransferFailed;
    named = !rows.empty();
  }
  CalcTransaction transaction(out);
  if (!named) {
    CStringArray values;
    CArray<int, int> asNumber;
    values.Add(Num(target)), asNumber.Add(1);
    values.Add(Num(person)), asNumber.Add(1);
    values.Add(copyName), asNumber.Add(0);
    if (out->ExecuteBoundNet("INSERT INTO " + nameTable + " (NUMPATH, PERSON, NAMEPATH) VALUES (?, ?, ?)", values,
                             asNumber) != 1)
      return kTransferFailed;
  }
  if (out->ExecuteSQLNet("DELETE FROM " + objTable + " WHERE " + condition) != 1) return kTransferFailed;
  for (auto& [key, e] : result)
    if (out->ExecuteSQLNet("INSERT INTO " + objTable + " (NUMPATH, VIDOBJ, NUM, USEORDER) VALUES (" + Num(target) +
                           ", " + Num(e.vidobj) + ", " + Num(e.num) + ", " + Num(e.order) + ")") != 1)
      return kTransferFailed;
  return transaction.Commit() ? 0 : kTransferFailed;
}
