// Graphic spaces in the graphics base.
#include "krenolt/GraphSpaces.h"

#include <set>

#include "core/MessageBox.h"
#include "semvolt/BasesTransaction.h"
#include "semvolt/DatabNet.h"

namespace {

// One transaction over the statements of an operation; rolled back unless committed, and a
// refused commit leaves the base outside any transaction.
class Transaction {
 public:
  // A base that cannot transact gets no Begin, and its statements then run one by one.
  explicit Transaction(CDatabNet* db) {
    if (db->CanTransact()) m_bases.Begin(db);
  }
  bool Commit() { return m_bases.Commit(); }

 private:
  BasesTransaction m_bases;
};

// The values are passed as long, so the format must use %ld; a format with fewer fields ignores
// the remaining ones. Only a result of 1 counts as success.
bool Run(CDatabNet* db, const char* fmt, long a, long b, long c = 0, long d = 0) {
  CString sql;
  sql.Format(fmt, a, b, c, d);
  return db->ExecuteSQLNet(sql) == 1;
}

// Returns -1 so that a caller can report and leave in one statement. Leaving also destroys the
// caller's Transaction, which rolls back what was done so far.
int Failed(const char* what) {
  AfxMessageBox(CString("Графическое пространство: ") + what + " не записано в базу, таблицы не изменены.");
  return -1;
}

}  // namespace

// Brings the outline into its stored form, then writes one desspace row and one spacexy row for
// each point in a single transaction. Returns the number of points written, or -1; a circle or
// rectangle needs at least two points.
int StoreGraphSpace(CDatabNet* db, int person, int number, const CString& name, int inputKind, int criterion,
                    std::vector<std::pair<double, double>> pts) {
  if (!db || pts.empty()) return -1;
  if (inputKind == 1 || inputKind == 3) {
    if (pts.size() < 2) return -1;
    auto a = pts[0], b = pts[1];
    // Two opposite corners become a closed outline: (0,0) and (4,3) give (0,0), (0,3), (4,3),
    // (4,0), (0,0).
    pts = {a, {a.first, b.second}, b, {b.first, a.second}, a};
  } else if (inputKind == 0) {
    if (pts.size() < 2) return -1;
    // A circle is kept as its centre and a point on the rim, and is not closed.
    pts.resize(2);
  } else if (pts.front() != pts.back()) {
    // A polygon is closed by repeating its first point, unless the ends already coincide exactly.
    pts.push_back(pts.front());
  }
  // Kinds 3 and 4 differ from 1 and 2 only in where the outline came from, so they are stored as
  // the same rectangle and polygon types.
  const int type = inputKind == 3 ? 1 : inputKind == 4 ? 2 : inputKind;
  Transaction t(db);
  CStringArray values;
  CArray<int, int> asNumber;
  // The two arrays run in parallel, and values must be added in the order of the question marks.
  // The name is bound as text, so quotes in it cannot break the statement.
  auto add = [&](const CString& v, bool number) {
    values.Add(v);
    asNumber.Add(number ? 1 : 0);
  };
  auto num = [](double v) {
    CString s;
    s.Format("%.6f", v);
    return s;
  };
  auto integer = [](long v) {
    CString s;
    s.Format("%ld", v);
    return s;
  };
  add(integer(person), true);
  add(integer(number), true);
  add(name, false);
  add(integer(type), true);
  add(integer(criterion), true);
  // Counted after closing, so the header agrees with the rows written below.
  add(integer(long(pts.size())), true);
  if (db->ExecuteBoundNet("INSERT INTO desspace (Person, NumSpace, NameSpace, TypSpace, CRIT, NUMPOINT) VALUES "
                          "(?, ?, ?, ?, ?, ?)",
                          values, asNumber) != 1)
    return Failed("заголовок");
  for (size_t i = 0; i < pts.size(); ++i) {
    values.RemoveAll();
    asNumber.RemoveAll();
    // Coordinates are rounded to single precision first: 12345.678 is written as 12345.677734.
    add(num(float(pts[i].first)), true);
    add(num(float(pts[i].second)), true);
    add(integer(person), true);
    add(integer(long(i + 1)), true);
    add(integer(number), true);
    if (db->ExecuteBoundNet("INSERT INTO spacexy (x, y, Person, NUMPOINT, NumSpace) VALUES (?, ?, ?, ?, ?)", values,
                            asNumber) != 1)
      return Failed("контур");
  }
  if (!t.Commit()) return Failed("пространство");
  return int(pts.size());
}

// Removes the header, the points and the object list of the space together; the first refused
// statement leaves the function and rolls back the others. The objects themselves stay on the map.
int DeleteGraphSpace(CDatabNet* db, int person, int number) {
  if (!db) return -1;
  Transaction t(db);
  for (const char* table : {"desspace", "spacexy", "spacelist"}) {
    CString sql;
    sql.Format("DELETE FROM [%s] WHERE [NUMSPACE]=%d AND [PERSON]=%d", table, number, person);
    if (db->ExecuteSQLNet(sql) != 1) return Failed("удаление");
  }
  return t.Commit() ? 1 : Failed("удаление");
}

// Deletes the space's objects of one group from the graphics tables, with the labels of its nodes.
// Returns how many objects the space listed in that group, labels found separately not counted; 0
// means there were none, -1 a failure.
int DeleteSpaceObjects(CDatabNet* db, int person, int number, int group) {
  if (!db || (group != 1 && group != 2)) return -1;
  const std::set<int> kinds = group == 1 ? std::set<int>{0, 10} : std::set<int>{3, 4, 5, 9};
  // The objects of the space, and the name labels of the nodes among them.
  std::set<std::pair<int, long>> objects;
  {
    CRecordNet rs(db, "");
    CString sql;
    sql.Format("SELECT VIDOBJ, NUM FROM spacelist WHERE PERSON=%d AND NUMSPACE=%d", person, number);
    if (rs.OpenNet(sql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return Failed("удаление объектов");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString k, n;
      rs.GetFieldValue(short(0), k);
      rs.GetFieldValue(short(1), n);
      if (kinds.count(atoi(k.GetString()))) objects.insert({atoi(k.GetString()), atol(n.GetString())});
    }
  }
  std::set<std::pair<int, long>> labels;
  if (group == 2) {
    CRecordNet rs(db, "");
    if (rs.OpenNet("SELECT VIDOBJ, NUMSCRIPT, NUM FROM grafnam WHERE VIDOBJ=5", CRecordset::readOnly, "",
                   CRecordset::forwardOnly) != 1)
      return Failed("удаление объектов");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString script, owner;
      rs.GetFieldValue(short(1), script);
      rs.GetFieldValue(short(2), owner);
      // A label is taken when its owner is a node of this space; it need not be listed in the
      // space itself.
      if (objects.count({3, atol(owner.GetString())})) labels.insert({5, atol(script.GetString())});
    }
  }
  Transaction t(db);
  // Removes one object from the map tables and from this space's list, stopping at the first
  // refused statement. A label also loses its grafnam row.
  auto drop = [&](int kind, long num) {
    for (const char* table : {"scr", "scrxy", "scrsq"})
      if (!Run(db, (CString("DELETE FROM ") + table + " WHERE VIDOBJ=%ld AND NUM=%ld").GetString(), kind, num))
        return false;
    if (kind == 5 && !Run(db, "DELETE FROM grafnam WHERE VIDOBJ=%ld AND NUMSCRIPT=%ld", kind, num)) return false;
    return Run(db, "DELETE FROM spacelist WHERE PERSON=%ld AND NUMSPACE=%ld AND VIDOBJ=%ld AND NUM=%ld", person, number,
               kind, num);
  };
  for (auto& o : objects)
    if (!drop(o.first, o.second)) return Failed("удаление объектов");
  // Labels listed in the space were already deleted with the objects, so they are skipped here.
  for (auto& l : labels)
    if (!objects.count(l) && !drop(l.first, l.second)) return Failed("удаление объектов");
  if (!t.Commit()) return Failed("удаление объектов");
  return int(objects.size());
}
